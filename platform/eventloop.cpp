/*
 * Spins a nested event loop with a 2 ms timer that flushes posted events and quits once done()
 * holds.
 */
#include "platform/eventloop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void ProcessEventsUntil(const std::function<bool()>& done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        QCoreApplication::sendPostedEvents();
        if (done())
            loop.quit();
    });
    poll.start(2);
    loop.exec();
}
