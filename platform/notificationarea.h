#pragma once

// Whether the desktop has a notification area now: a StatusNotifier host on the session bus, or
// on X11 an XEmbed tray manager. Asked without Qt's tray code, which decides once per process,
// at its first question, whether a StatusNotifier host exists, and so would never see one that
// registers after the program has started.
bool NotificationAreaPresent();
