#pragma once

#include <QtGui/qtguiglobal.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

// The X connection the program's windows live on; null on other platforms (offscreen, Wayland).
xcb_connection_t* X11Connection();
// The atom of a name, interned on the connection; XCB_ATOM_NONE when the server refuses.
xcb_atom_t X11Atom(xcb_connection_t* c, const char* name);
#endif
