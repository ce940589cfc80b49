#include "frame/trayicon.h"

#include "platform/desktopnotifier.h"
#include "platform/notificationarea.h"
#include "res/ownicon.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {
class DesktopTray : public TrayBackend {
public:
    explicit DesktopTray(TrayIcon* owner)
        : m_owner(owner)
    {
    }
    // Qt's icon is made only once a notification area is there, so that Qt picks the kind of
    // tray that is there then (it decides once per icon, and once per process for D-Bus trays).
    bool Available() const override { return NotificationAreaPresent(); }
    NotificationAreaWatcher* WatchForTray(QObject* parent) override { return new NotificationAreaWatcher(parent); }
    void Show(const QString& tip, QMenu* menu) override
    {
        if (!m_icon) {
            m_icon = std::make_unique<QSystemTrayIcon>(OwnIcon(QStringLiteral("vextrane")));
            TrayIcon* owner = m_owner;
            QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, owner, [owner](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    emit owner->selected();
            });
        }
        m_icon->setToolTip(tip);
        m_icon->setContextMenu(menu);
        m_icon->show();
    }
    void Hide() override
    {
        if (m_icon)
            m_icon->hide();
    }
    void ShowMessage(const QString& title, const QString& text) override
    {
        if (m_icon)
            m_icon->showMessage(title, text, QSystemTrayIcon::Information);
    }
    // Qt's own balloon, shown where the desktop has no notification service, goes with an empty
    // message; a desktop notification cannot be taken back through Qt and times out by itself.
    void WithdrawMessage() override
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (m_icon && std::any_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible() && w->inherits("QBalloonTip"); }))
            m_icon->showMessage(QString(), QString());
    }
    QRect Geometry() const override { return m_icon && m_icon->isVisible() ? m_icon->geometry() : QRect(); }

private:
    TrayIcon* m_owner;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

TrayIcon::BackendFactory g_backendFactory;
}

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
    , m_backend(g_backendFactory ? g_backendFactory(this) : std::make_unique<DesktopTray>(this))
    , m_notifier(new DesktopNotifier(this))
{
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::SetBackendFactory(BackendFactory factory)
{
    g_backendFactory = std::move(factory);
}

void TrayIcon::AddNotificationIcon(const NOTIFYICONDATA& nid, QMenu* menu)
{
    m_menu = menu;
    m_tip = nid.szTip;
    m_wanted = true;
    const bool added = TryAdd();
    // A session may start us before its panel, and a panel may go and come back: the icon
    // follows the tray. (Qt docks an icon it made in a tray that restarts.) Asked again once
    // watched, so that a tray which came between the two is not missed.
    if (!m_trayWatcher) {
        m_trayWatcher = m_backend->WatchForTray(this);
        if (m_trayWatcher)
            connect(m_trayWatcher, &NotificationAreaWatcher::changed, this, &TrayIcon::FollowTray);
    }
    if (!added)
        FollowTray();
}

void TrayIcon::FollowTray()
{
    if (!m_wanted)
        return;
    const bool was = m_added;
    if (m_added && !m_backend->Available())
        m_added = false;
    else if (!m_added)
        TryAdd();
    if (m_added != was)
        emit iconShownChanged(m_added);
}

bool TrayIcon::TryAdd()
{
    if (!m_backend->Available())
        return false;
    m_backend->Show(m_tip, m_menu);
    m_added = true;
    return true;
}

bool TrayIcon::Request(uint32_t message, const NOTIFYICONDATA& nid)
{
    if (QThread::currentThread() == thread()) {
        Apply(message, nid);
    } else {
        // The job goes on; the balloon follows on the GUI thread.
        QMetaObject::invokeMethod(this, [this, message, nid] { Apply(message, nid); }, Qt::QueuedConnection);
    }
    return m_added;
}

void TrayIcon::Apply(uint32_t message, const NOTIFYICONDATA& nid)
{
    if (message == NIM_DELETE) {
        m_wanted = false;
        delete m_trayWatcher;
        m_trayWatcher = nullptr;
    }
    // The desktop's own notifications where it has a service, with or without a tray; the
    // icon's balloon otherwise.
    if (message == NIM_MODIFY && (nid.uFlags & NIF_INFO) && DesktopNotifier::Available()) {
        if (nid.szInfo.isEmpty())
            m_notifier->Withdraw();
        else
            m_notifier->Show(nid.szInfoTitle.isEmpty() ? nid.szTip : nid.szInfoTitle, nid.szInfo);
        return;
    }
    if (!m_added)
        return;
    if (message == NIM_DELETE) {
        m_backend->Hide();
        m_added = false;
    } else if (message == NIM_MODIFY && (nid.uFlags & NIF_INFO)) {
        if (nid.szInfo.isEmpty())
            m_backend->WithdrawMessage();
        else
            m_backend->ShowMessage(nid.szInfoTitle, nid.szInfo);
    }
}
