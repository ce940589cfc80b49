#pragma once

class QWidget;

// Adds (show) or removes a top-level window's task bar entry. On X11 this is the window
// manager's skip-taskbar state; where the platform has no such notion nothing happens. A window
// manager forgets the state when a window is hidden, so it must be set again before each show.
void SetTaskbarButton(QWidget* window, bool show);


// Minimises a window to the task bar keeping its other states: a maximised window comes back
// maximised. On X11 the window manager is asked to iconify it; Qt's own request takes the
// maximised state off and puts it back, which window managers such as icewm answer by showing
// the window again.
void MinimizeToTaskbar(QWidget* window);
