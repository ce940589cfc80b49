#pragma once

// The names the program's files go by on disk.
inline constexpr char kDesktopFileName[] = "vextrane";
// The command people run, and the program proper it becomes (beside it in the same folder).
inline constexpr char kLauncherFileName[] = "vextrane";
inline constexpr char kProgramFileName[] = "vextrane-gui";
