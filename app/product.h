#pragma once

// The product's addresses, kept in one place.
inline constexpr char kProductVersion[] = "7.12.2.15";
inline constexpr char kProductVersionText[] = "Version 7.12.2.15 (64-bit)";
inline constexpr char kSupportMail[] = "support@vextrane.example";
inline constexpr char kWebSiteHost[] = "www.vextrane.example";
inline constexpr char kWebSitePrefix[] = "https://";
inline constexpr char kHelpPath[] = "/help/index.html";
inline constexpr char kNoticeLine1[] = "Copyright (C) 2026 Kestrelworks";
inline constexpr char kNoticeLine2[] = "All rights reserved.";
inline constexpr char kDesktopFileName[] = "vextrane";
// The command people run, and the program proper it becomes (beside it in the same folder).
inline constexpr char kLauncherFileName[] = "vextrane";
inline constexpr char kProgramFileName[] = "vextrane-gui";
