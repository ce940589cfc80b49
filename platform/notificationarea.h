#pragma once

#include <QObject>
#include <memory>

// Whether the desktop has a notification area now: a StatusNotifier host on the session bus, or
// on X11 an XEmbed tray manager. Asked without Qt's tray code, which decides once per process,
// at its first question, whether a StatusNotifier host exists, and so would never see one that
// registers after the program has started. A StatusNotifier watcher that does not answer within
// half a second counts as none, until it answers (NotificationAreaWatcher says when).
bool NotificationAreaPresent();

// Says when a notification area may have come or gone: a StatusNotifier watcher or host
// registering on the session bus or leaving it, a watcher that had fallen silent answering at
// last, or an XEmbed tray manager announcing itself on the X server or its window going. A
// program that follows the tray sleeps until one of them speaks, instead of asking again and
// again.
class NotificationAreaWatcher : public QObject {
    Q_OBJECT
public:
    explicit NotificationAreaWatcher(QObject* parent = nullptr);
    ~NotificationAreaWatcher() override;

signals:
    void changed();

private slots:
    void HostChanged();

private:
    void AwaitSilentWatcher();
    void WatchX11();
    void ReadX11Events();
    // Asks to hear when the tray manager's window goes.
    void FollowX11Manager();

    struct X11;
    std::unique_ptr<X11> m_x11;
};
