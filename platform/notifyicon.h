#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// Our record for the notification-area icon's data; the balloon fields are what a print job
// changes on its own copy.
struct NOTIFYICONDATA {
    uint32_t uFlags = 0;
    QString szTip;
    QString szInfo;
    QString szInfoTitle;
};

constexpr uint32_t NIM_MODIFY = 1, NIM_DELETE = 2;
constexpr uint32_t NIF_INFO = 0x10, NIF_REALTIME = 0x40, NIF_SHOWTIP = 0x80;

// Hands a notification-icon request to whoever drives the tray (on the GUI thread); without one
// the request is dropped, as on a desktop without a notification area.
using NotifyIconHandler = std::function<bool(uint32_t message, const NOTIFYICONDATA& data)>;
void SetNotifyIconHandler(NotifyIconHandler handler);
bool Shell_NotifyIcon(uint32_t message, const NOTIFYICONDATA& data);
