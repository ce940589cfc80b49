#include "platform/windowactivation.h"

#include "platform/x11.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstring>

#if QT_CONFIG(xcb)
namespace {
// The user's time in a startup id ("..._TIME<timestamp>"); 0 when it holds none.
uint32_t StartupTime(const QByteArray& id)
{
    const qsizetype at = id.lastIndexOf("_TIME");
    bool ok = false;
    const uint32_t time = at < 0 ? 0 : id.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

// Tells the desktop the launch is over ("remove: ID=..."), in the 20-byte pieces of the
// startup-notification protocol, so that its busy cursor or task bar entry ends.
void EndLaunchFeedback(xcb_connection_t* c, xcb_window_t from, const QByteArray& id)
{
    const xcb_atom_t begin = X11Atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = X11Atom(c, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    QByteArray text = "remove: ID=\"" + QByteArray(id).replace('\\', "\\\\").replace('"', "\\\"") + '"';
    text.append('\0');
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    for (qsizetype at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = from;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, text.constData() + at, size_t(std::min<qsizetype>(20, text.size() - at)));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

bool ActivateOnX11(QWidget* window, const QByteArray& id)
{
    xcb_connection_t* c = X11Connection();
    if (!c)
        return false;
    const xcb_window_t w = xcb_window_t(window->winId());
    const xcb_atom_t startupId = X11Atom(c, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = X11Atom(c, "UTF8_STRING");
    if (startupId != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, startupId, utf8, 8, uint32_t(id.size()), id.constData());
    EndLaunchFeedback(c, w, id);
    const xcb_atom_t active = X11Atom(c, "_NET_ACTIVE_WINDOW");
    if (active != XCB_ATOM_NONE)
        X11SendToWindowManager(c, w, active, {1, StartupTime(id)}); // from an application, at the user's time
    xcb_flush(c);
    return true;
}
}
#endif

void ActivateWithToken(QWidget* window, const QString& token)
{
    if (!token.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland")) {
        // Qt's Wayland windows take the token from here at their next activation.
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    }
    window->activateWindow();
#if QT_CONFIG(xcb)
    if (!token.isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb"))
        ActivateOnX11(window, token.toUtf8());
#endif
}
