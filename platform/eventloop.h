#pragma once

#include <functional>

// Runs this thread's event loop until done() holds, for waits on threads that may need this
// thread to handle their requests first. Also delivers the events posted before the wait began:
// a loop started while posted events are being delivered would leave those waiting until
// something new is posted, and a thread blocked on one of them posts nothing more.
void ProcessEventsUntil(const std::function<bool()>& done);
