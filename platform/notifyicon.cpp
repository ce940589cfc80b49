/*
 * Holds one process-wide handler for notification-icon requests behind a mutex.
 */
#include "platform/notifyicon.h"

#include <mutex>

namespace {
std::mutex g_handlerMutex;
NotifyIconHandler g_handler;
}

void SetNotifyIconHandler(NotifyIconHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    g_handler = std::move(handler);
}

bool Shell_NotifyIcon(uint32_t message, const NOTIFYICONDATA& data)
{
    NotifyIconHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        // The handler is copied under the lock and called outside it, so it may replace itself.
        handler = g_handler;
    }
    return handler ? handler(message, data) : false;
}
