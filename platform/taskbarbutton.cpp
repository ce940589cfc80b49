/*
 * Shows or hides a top-level window's task bar entry and minimises windows on X11 by talking to
 * the window manager; without xcb support the task bar call does nothing and minimising is Qt's
 * showMinimized. Both X11 paths first read WM_STATE to learn whether the manager holds the window.
 * A managed window is changed by a client message to the manager. An unmanaged one has its
 * _NET_WM_STATE list rewritten directly, for the manager to read when it maps the window.
 */
#include "platform/taskbarbutton.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include "platform/x11.h"
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
// Asks for at most 1024 32-bit items and keeps them only when the reply is ATOM-typed with format
// 32; a failed request or any other type gives an empty list. The value length is in bytes, so
// dividing by 4 counts atoms: 12 bytes give 3.
std::vector<xcb_atom_t> AtomList(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return atoms;
}

// A window the window manager manages (normal or iconic) is changed by asking the manager; a
// withdrawn one by writing its property, which the manager reads when the window is mapped.
bool Managed(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_atom_t wmState = X11Atom(c, "WM_STATE");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmState, wmState, 0, 2), nullptr);
    bool managed = false;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        managed = *static_cast<const uint32_t*>(xcb_get_property_value(reply)) != 0; // not WithdrawnState
    free(reply);
    return managed;
}
}

void SetTaskbarButton(QWidget* window, bool show)
{
    xcb_connection_t* c = X11Connection();
    if (!c || !window)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t netWmState = X11Atom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = X11Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (netWmState == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;
    if (Managed(c, id)) {
        // _NET_WM_STATE_REMOVE / _ADD, the state, none, and from an application.
        X11SendToWindowManager(c, id, netWmState, {show ? 0u : 1u, skipTaskbar, 0, 1});
    } else {
        // The skip state is erased and then added back only when hiding, so repeated calls never
        // list it twice, and every other state already on the window is kept.
        std::vector<xcb_atom_t> atoms = AtomList(c, id, netWmState);
        std::erase(atoms, skipTaskbar);
        if (!show)
            atoms.push_back(skipTaskbar);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
    }
    xcb_flush(c);
}

void MinimizeToTaskbar(QWidget* window)
{
    xcb_connection_t* c = X11Connection();
    // With no connection the atom stays NONE, so the condition below falls back to Qt before
    // Managed could be called with a null connection.
    const xcb_atom_t changeState = c ? X11Atom(c, "WM_CHANGE_STATE") : xcb_atom_t(XCB_ATOM_NONE);
    // Qt's own request serves every window that is not maximised.
    if (changeState == XCB_ATOM_NONE || !window->isMaximized() || !window->isVisible()
        || !Managed(c, xcb_window_t(window->winId()))) {
        window->showMinimized();
        return;
    }
    X11SendToWindowManager(c, xcb_window_t(window->winId()), changeState, {3}); // IconicState
    xcb_flush(c);
}

#else

void SetTaskbarButton(QWidget*, bool) {}

void MinimizeToTaskbar(QWidget* window)
{
    window->showMinimized();
}

#endif
