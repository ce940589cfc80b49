#include "platform/notificationarea.h"

#include "platform/x11.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <cstdlib>

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

bool StatusNotifierHostPresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The watcher alone is not a tray: Qt, too, asks for a registered host. One request, which
    // fails when no watcher is there (and does not start one).
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    get.setAutoStartService(false);
    const QDBusMessage reply = bus.call(get);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

bool XEmbedTrayPresent()
{
#if QT_CONFIG(xcb)
    xcb_connection_t* c = X11Connection();
    if (!c)
        return false;
    // The screen of DISPLAY (":0.1" is screen 1); its tray manager owns _NET_SYSTEM_TRAY_S<n>.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
    const xcb_atom_t selection = X11Atom(c, QByteArray("_NET_SYSTEM_TRAY_S" + QByteArray::number(screen)).constData());
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    free(reply);
    return owned;
#else
    return false;
#endif
}
}

bool NotificationAreaPresent()
{
    return XEmbedTrayPresent() || StatusNotifierHostPresent();
}
