#pragma once

#include <QSize>

// The main window's size at its first start, and the room it leaves on the screen for the window
// manager's frame when the screen's free area is smaller (the start-up benchmark's reference
// window takes the same size).
inline constexpr QSize kFirstSize(1000, 640);
inline constexpr QSize kFrameRoom(16, 48);
