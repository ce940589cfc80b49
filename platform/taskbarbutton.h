#pragma once

class QWidget;

// Adds (show) or removes a top-level window's task bar entry. On X11 this is the window
// manager's skip-taskbar state; where the platform has no such notion nothing happens. A window
// manager forgets the state when a window is hidden, so it must be set again before each show.
void SetTaskbarButton(QWidget* window, bool show);

