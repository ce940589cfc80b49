/*
 * Wraps the xcb calls the platform code shares: finding Qt's X connection, interning atoms by
 * name, and sending 32-bit client messages to the root window for the window manager.
 */
#include "platform/x11.h"

#if QT_CONFIG(xcb)
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

xcb_connection_t* X11Connection()
{
    // qApp is checked first, so a call made before the application exists returns null.
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void X11SendToWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    // A client message holds five 32-bit words; values past the fifth are dropped, and the
    // zero-initialised event leaves unused words at 0.
    std::copy_n(data.begin(), std::min<size_t>(data.size(), 5), event.data.data32);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The substructure masks direct the message to whichever client selects them on the root, the
    // window manager, rather than to the window itself.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

xcb_atom_t X11Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}
#endif
