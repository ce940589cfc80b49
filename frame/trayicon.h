#pragma once

#include "platform/notifyicon.h"

#include <QObject>
#include <QRect>
#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class DesktopNotifier;
class NotificationAreaWatcher;

// What the notification-area icon does on the desktop; a test double records the calls.
class TrayBackend {
public:
    virtual ~TrayBackend() = default;
    // Whether the desktop has a notification area now.
    virtual bool Available() const = 0;
    // What says when a tray may have come or gone; null when nothing can.
    virtual NotificationAreaWatcher* WatchForTray(QObject*) { return nullptr; }
    virtual void Show(const QString& tip, QMenu* menu) = 0;
    virtual void Hide() = 0;
    virtual void ShowMessage(const QString& title, const QString& text) = 0;
    virtual void WithdrawMessage() = 0;
    // Where the icon shows on the screen; empty when it does not show.
    virtual QRect Geometry() const { return {}; }
};

// The notification-area icon, driven from the frame's record: requests from any thread (a print
// job's balloons) are carried out on the GUI thread.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Makes the backend of the icons created from now on (tests put a double in place of the
    // desktop's tray); an empty factory restores the desktop's.
    using BackendFactory = std::function<std::unique_ptr<TrayBackend>(TrayIcon*)>;
    static void SetBackendFactory(BackendFactory factory);

    // Adds the icon with its tip and menu; nothing where the desktop has no notification area.
    void AddNotificationIcon(const NOTIFYICONDATA& nid, QMenu* menu);
    // NIM_MODIFY and NIM_DELETE as the print worker and the exit send them.
    bool Request(uint32_t message, const NOTIFYICONDATA& nid);

    // Where the icon shows on the screen; empty when it does not show.
    QRect Geometry() const { return m_backend->Geometry(); }
    // Whether the icon is in a notification area, from where a hidden window can be brought back.
    // It follows the desktop: false while the tray is gone, true again once one is back.
    bool IconShown() const { return m_added; }

signals:
    // A click on the icon.
    void selected();
    // IconShown() changed.
    void iconShownChanged(bool shown);

private:
    void Apply(uint32_t message, const NOTIFYICONDATA& nid);
    // Shows the icon if the desktop has a notification area now.
    bool TryAdd();
    // The tray may have come or gone.
    void FollowTray();

    std::unique_ptr<TrayBackend> m_backend;
    DesktopNotifier* m_notifier;
    QMenu* m_menu = nullptr;
    QString m_tip;
    NotificationAreaWatcher* m_trayWatcher = nullptr;
    // Asked for and not deleted: the icon shows whenever a tray is there.
    bool m_wanted = false;
    bool m_added = false;
};
