#include "platform/printerbrowser.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Avahi");
const QString kServer = QStringLiteral("org.freedesktop.Avahi.Server2");
const QString kBrowser = QStringLiteral("org.freedesktop.Avahi.ServiceBrowser");
const QString kConnectionName = QStringLiteral("vextrane-printer-browser");
constexpr int kAnyInterface = -1;

QDBusConnection Bus()
{
    return QDBusConnection(kConnectionName);
}
constexpr int kAnyProtocol = -1;

// The "key=value" entry of a TXT record, or nothing.
QString TextValue(const QList<QByteArray>& txt, const QByteArray& key)
{
    for (const QByteArray& entry : txt) {
        if (entry.startsWith(key + '='))
            return QString::fromUtf8(entry.mid(key.size() + 1));
    }
    return {};
}

// The address this program prints to for an announced service.
QString UriOf(const QString& type, const QString& address, quint16 port, const QList<QByteArray>& txt)
{
    QUrl url;
    url.setHost(address); // an IPv6 address comes out in brackets
    url.setPort(port);
    if (type == QLatin1String("_pdl-datastream._tcp")) {
        url.setScheme(QStringLiteral("socket"));
    } else if (type == QLatin1String("_printer._tcp")) {
        url.setScheme(QStringLiteral("lpd"));
        const QString queue = TextValue(txt, "rp");
        url.setPath(QLatin1Char('/') + (queue.isEmpty() ? QStringLiteral("lp") : queue));
    } else {
        url.setScheme(QStringLiteral("ipp"));
        const QString resource = TextValue(txt, "rp");
        url.setPath(QLatin1Char('/') + (resource.isEmpty() ? QStringLiteral("ipp/print") : resource));
    }
    return url.isValid() ? url.toString() : QString();
}

QString KindOf(const QString& type)
{
    if (type == QLatin1String("_pdl-datastream._tcp"))
        return QStringLiteral("socket");
    return type == QLatin1String("_printer._tcp") ? QStringLiteral("LPD") : QStringLiteral("IPP");
}
}

NetworkPrinterBrowser::NetworkPrinterBrowser(QObject* parent)
    : QObject(parent)
{
    // A connection of its own, made as the browser starts: the system bus as it is then. Avahi
    // is asked for, never started: a bus that would start it on demand is not waited for.
    // By its address, read now (the bus library reads it once per process).
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS", QStringLiteral("unix:path=/run/dbus/system_bus_socket"));
    const QDBusConnection bus = QDBusConnection::connectToBus(address, kConnectionName);
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService)) {
        // Told once the caller has connected.
        QMetaObject::invokeMethod(this, [this] { emit unavailable(tr("Avahi is not running: no printers are looked for on the network.")); },
                                  Qt::QueuedConnection);
        return;
    }
    for (const char* type : {"_pdl-datastream._tcp", "_printer._tcp", "_ipp._tcp"})
        Browse(QString::fromLatin1(type));
}

NetworkPrinterBrowser::~NetworkPrinterBrowser()
{
    QDBusConnection::disconnectFromBus(kConnectionName);
}

void NetworkPrinterBrowser::Browse(const QString& type)
{
    // Prepared, connected, then started: no announcement slips past before the connection.
    QDBusMessage prepare = QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kServer, QStringLiteral("ServiceBrowserPrepare"));
    prepare << kAnyInterface << kAnyProtocol << type << QString() << 0u;
    auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(prepare), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (reply.isError()) {
            if (!std::exchange(m_saidUnavailable, true))
                emit unavailable(tr("Avahi does not browse: %1").arg(reply.error().message()));
            return;
        }
        const QString path = reply.value().path();
        Bus().connect(kService, path, kBrowser, QStringLiteral("ItemNew"), this,
                      SLOT(OnItemNew(int, int, QString, QString, QString, uint)));
        Bus().asyncCall(QDBusMessage::createMethodCall(kService, path, kBrowser, QStringLiteral("Start")));
    });
}

void NetworkPrinterBrowser::OnItemNew(int interface, int protocol, const QString& name, const QString& type,
                                      const QString& domain, uint)
{
    QDBusMessage resolve = QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kServer, QStringLiteral("ResolveService"));
    resolve << interface << protocol << name << type << domain << kAnyProtocol << 0u;
    auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(resolve), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        const QList<QVariant> args = reply.arguments();
        if (reply.type() != QDBusMessage::ReplyMessage || args.size() < 10)
            return;
        const QString announced = args[2].toString();
        const QString type = args[3].toString();
        const QString address = args[7].toString();
        const quint16 port = quint16(args[8].toUInt());
        QList<QByteArray> txt;
        const QDBusArgument records = args[9].value<QDBusArgument>();
        records.beginArray();
        while (!records.atEnd()) {
            QByteArray entry;
            records >> entry;
            txt << entry;
        }
        records.endArray();
        const NamedPrinter printer{QStringLiteral("%1 (%2)").arg(announced, KindOf(type)), UriOf(type, address, port, txt)};
        // Announced on several interfaces or protocols: offered once (a link-local address with
        // its interface is no address to print to).
        if (!printer.uri.isEmpty() && !m_seen.contains(printer.uri)) {
            m_seen.insert(printer.uri);
            emit found(printer);
        }
    });
}
