#pragma once

#include <QtGui/qtguiglobal.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#include <initializer_list>

// The X connection the program's windows live on; null on other platforms (offscreen, Wayland).
xcb_connection_t* X11Connection();
// The atom of a name, interned on the connection; XCB_ATOM_NONE when the server refuses.
xcb_atom_t X11Atom(xcb_connection_t* c, const char* name);
// Asks the window manager (a client message to the root window) for `type` on `window`.
void X11SendToWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data);
#endif
