#include "platform/notificationarea.h"

#include "platform/x11.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QString>
#include <cstdlib>

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// A watcher answers in milliseconds; one that does not is hung (its panel is), and the question
// is asked on the GUI thread, before the window shows.
constexpr int kAnswerTimeoutMs = 500;

// Set when the watcher let the question time out: the GUI thread does not wait for it again until
// it has answered the same question asked in the background.
bool g_watcherSilent = false;

// The watcher alone is not a tray: Qt, too, asks for a registered host. One request, which fails
// when no watcher is there (and does not start one).
QDBusMessage HostQuestion()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    get.setAutoStartService(false);
    return get;
}

bool StatusNotifierHostPresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || g_watcherSilent)
        return false;
    const QDBusMessage reply = bus.call(HostQuestion(), QDBus::Block, kAnswerTimeoutMs);
    if (QDBusError(reply).type() == QDBusError::NoReply) {
        g_watcherSilent = true;
        return false;
    }
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

#if QT_CONFIG(xcb)
// What the tray manager of a screen owns.
xcb_atom_t TraySelection(xcb_connection_t* c, int screen)
{
    return X11Atom(c, QByteArray("_NET_SYSTEM_TRAY_S" + QByteArray::number(screen)).constData());
}
#endif

bool XEmbedTrayPresent()
{
#if QT_CONFIG(xcb)
    xcb_connection_t* c = X11Connection();
    if (!c)
        return false;
    // The screen of DISPLAY (":0.1" is screen 1).
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    free(host);
    const xcb_atom_t selection = TraySelection(c, screen);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    free(reply);
    return owned;
#else
    return false;
#endif
}
}

bool NotificationAreaPresent()
{
    return XEmbedTrayPresent() || StatusNotifierHostPresent();
}

#if QT_CONFIG(xcb)
struct NotificationAreaWatcher::X11 {
    explicit X11(xcb_connection_t* c)
        : connection(c)
        , notifier(xcb_get_file_descriptor(c), QSocketNotifier::Read)
    {
    }
    ~X11()
    {
        // Off the event loop before its descriptor closes.
        notifier.setEnabled(false);
        xcb_disconnect(connection);
    }
    xcb_connection_t* connection;
    QSocketNotifier notifier;
    xcb_atom_t manager = XCB_ATOM_NONE;
    xcb_atom_t selection = XCB_ATOM_NONE;
    xcb_window_t owner = XCB_NONE;
};
#else
struct NotificationAreaWatcher::X11 {
};
#endif

NotificationAreaWatcher::NotificationAreaWatcher(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // A watcher that comes may bring its host with it; one already there says when a host
        // registers.
        auto* service = new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(service, &QDBusServiceWatcher::serviceOwnerChanged, this, &NotificationAreaWatcher::changed);
        for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
            bus.connect(kWatcher, kWatcherPath, kWatcher, QString::fromLatin1(signal), this, SLOT(HostChanged()));
        if (g_watcherSilent)
            AwaitSilentWatcher();
    }
    WatchX11();
}

void NotificationAreaWatcher::AwaitSilentWatcher()
{
    // Its host may be registered already, and then says nothing more: its answer is the news.
    auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(HostQuestion()), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (call->isError() && call->error().type() == QDBusError::NoReply) {
            AwaitSilentWatcher();
            return;
        }
        g_watcherSilent = false;
        emit changed();
    });
}

NotificationAreaWatcher::~NotificationAreaWatcher() = default;

void NotificationAreaWatcher::HostChanged()
{
    emit changed();
}

void NotificationAreaWatcher::WatchX11()
{
#if QT_CONFIG(xcb)
    // Only a program whose windows are on X11 can dock in an XEmbed tray.
    if (!X11Connection())
        return;
    // A connection of its own: the events it asks the root window for are then its own, and
    // Qt's event mask on the root window stays as Qt set it.
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(c);
        return;
    }
    m_x11 = std::make_unique<X11>(c);
    m_x11->manager = X11Atom(c, "MANAGER");
    m_x11->selection = TraySelection(c, screenNumber);
    // A tray manager that takes its selection says so to the root window's structure listeners.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    FollowX11Manager();
    connect(&m_x11->notifier, &QSocketNotifier::activated, this, &NotificationAreaWatcher::ReadX11Events);
#endif
}

void NotificationAreaWatcher::FollowX11Manager()
{
#if QT_CONFIG(xcb)
    xcb_connection_t* c = m_x11->connection;
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_x11->selection), nullptr);
    m_x11->owner = reply ? reply->owner : XCB_NONE;
    free(reply);
    if (m_x11->owner != XCB_NONE) {
        // Its destruction is told to those who listen to its structure.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, m_x11->owner, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(c);
#endif
}

void NotificationAreaWatcher::ReadX11Events()
{
#if QT_CONFIG(xcb)
    bool news = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_x11->connection)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            news = news || (message->type == m_x11->manager && message->format == 32
                            && message->data.data32[1] == m_x11->selection);
        } else if (type == XCB_DESTROY_NOTIFY) {
            news = news || reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_x11->owner;
        }
        free(event);
    }
    if (xcb_connection_has_error(m_x11->connection)) {
        m_x11->notifier.setEnabled(false);
        return;
    }
    if (news) {
        FollowX11Manager();
        emit changed();
    }
#endif
}
