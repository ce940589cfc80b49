#pragma once

#include <QCoreApplication>
#include <QThread>
#include <functional>

// Runs work on the GUI thread and returns when it is done: at once when called there, or while
// there is no application yet; from another thread, through the GUI thread's event loop.
inline void RunOnGuiThread(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}
