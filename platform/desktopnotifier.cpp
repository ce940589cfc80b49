/*
 * Shows desktop notifications through the session bus's notification service, keeping at most one
 * Notify call outstanding. Show sends at once, or parks the newest request in m_next while a call
 * is in flight. Answered records the id the service returned, then sends the parked request or
 * carries out a withdrawal asked for meanwhile. Withdraw drops any parked request and closes the
 * last shown id, or defers that until the in-flight call answers. Available is the one path that
 * blocks, asking the bus daemon with a short time-out.
 */
#include "platform/desktopnotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// A bus that does not answer this soon has no service worth waiting for.
constexpr int kAskMs = 500;

QDBusMessage AskBus(const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"), method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kAskMs);
}
}

DesktopNotifier::DesktopNotifier(QObject* parent)
    : QObject(parent)
{
}

bool DesktopNotifier::Available()
{
    if (!QDBusConnection::sessionBus().isConnected())
        return false;
    // NameHasOwner is true only when the service is running now; a service the bus starts on the
    // first call shows up only in the activatable list asked next.
    const QDBusMessage owner = AskBus(QStringLiteral("NameHasOwner"), {kService});
    if (owner.type() == QDBusMessage::ReplyMessage && owner.arguments().value(0).toBool())
        return true;
    const QDBusMessage activatable = AskBus(QStringLiteral("ListActivatableNames"));
    return activatable.type() == QDBusMessage::ReplyMessage && activatable.arguments().value(0).toStringList().contains(kService);
}

void DesktopNotifier::Show(const QString& title, const QString& text)
{
    // A newer Show cancels a withdrawal queued while a call was in flight, so the notification it
    // parks is not taken back once the answer comes.
    m_withdrawNext = false;
    if (m_inFlight) {
        m_next.emplace(title, text);
        return;
    }
    Send(title, text);
}

void DesktopNotifier::Send(const QString& title, const QString& text)
{
    m_inFlight = true;
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("vextrane"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    // m_lastId is the replaces-id: 0 asks for a new notification, and an earlier id replaces that
    // one in place; the -1 time-out leaves expiry to the server.
    notify.setArguments({QStringLiteral("Vextrane"), m_lastId, QStringLiteral("vextrane"), title, text, QStringList(), hints, -1});
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<uint> reply = *call;
        call->deleteLater();
        // A failed or invalid reply counts as id 0, so the next Show opens a fresh notification
        // and Withdraw has nothing to close.
        Answered(reply.isValid() ? reply.value() : 0);
    });
}

void DesktopNotifier::Answered(uint32_t id)
{
    m_inFlight = false;
    m_lastId = id;
    // Show clears m_withdrawNext and Withdraw clears m_next, so at most one of the two is pending
    // here.
    if (std::optional<std::pair<QString, QString>> next = std::exchange(m_next, std::nullopt))
        Send(next->first, next->second);
    else if (std::exchange(m_withdrawNext, false))
        Withdraw();
}

void DesktopNotifier::Withdraw()
{
    m_next.reset();
    if (m_inFlight) {
        m_withdrawNext = true;
        return;
    }
    if (m_lastId == 0)
        return;
    QDBusMessage close = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("CloseNotification"));
    // Resetting the id means a second Withdraw sends nothing, and the next Show opens a new
    // notification instead of replacing a closed one.
    close.setArguments({std::exchange(m_lastId, 0u)});
    QDBusConnection::sessionBus().asyncCall(close);
}
