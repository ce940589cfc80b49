#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <utility>

// The desktop's own notifications (org.freedesktop.Notifications on the session bus), under the
// program's name, icon and desktop entry, so that the desktop groups them and its settings apply.
// Calls never wait for the service: a hung one delays nothing.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject* parent = nullptr);

    // Whether the session bus has a notification service, running or started on demand.
    static bool Available();
    // Shows a notification in place of the last one this notifier showed.
    void Show(const QString& title, const QString& text);
    // Takes the last one back.
    void Withdraw();

private:
    void Send(const QString& title, const QString& text);
    void Answered(uint32_t id);

    uint32_t m_lastId = 0;
    // One call at a time, so that each replaces the one before: what comes meanwhile waits, the
    // newest only.
    bool m_inFlight = false;
    std::optional<std::pair<QString, QString>> m_next;
    bool m_withdrawNext = false;
};
