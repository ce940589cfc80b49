// A stand-in for a desktop's StatusNotifier watcher with a host (a Plasma or GNOME tray) on the
// session bus, for the desktop tests: it takes every item that registers, and says so on
// standard output as "item SERVICE". With --host-later it starts without a host, as a watcher
// whose panel is still starting, says "asked" whenever a client asks whether a host is there, and
// registers its host when standard input says "host". With --stall MS it hangs for MS
// milliseconds at the first question, as a watcher whose panel has hung, and then answers. Of
// every item it then says "id ID icon ICON-NAME", as a panel reads them.
//   sni-watcher [--host-later] [--stall MS]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusInterface>
#include <QTimer>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <utility>

class Watcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
public:
    Watcher(bool host, int stallMs)
        : m_host(host)
        , m_stallMs(stallMs)
    {
    }
    bool IsStatusNotifierHostRegistered()
    {
        std::puts("asked");
        std::fflush(stdout);
        QThread::msleep(std::exchange(m_stallMs, 0));
        return m_host;
    }
    void RegisterHost()
    {
        m_host = true;
        emit StatusNotifierHostRegistered();
    }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const { return m_items; }

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        m_items << service;
        std::printf("item %s\n", qPrintable(service));
        std::fflush(stdout);
        emit StatusNotifierItemRegistered(service);
        // Asked once the item's registration call has returned: it may be waiting for it.
        const QString owner = message().service();
        const QString path = service.startsWith(QLatin1Char('/')) ? service : QStringLiteral("/StatusNotifierItem");
        QTimer::singleShot(0, this, [owner, path] {
            QDBusInterface item(owner, path, QStringLiteral("org.kde.StatusNotifierItem"));
            std::printf("id %s icon %s\n", qPrintable(item.property("Id").toString()), qPrintable(item.property("IconName").toString()));
            std::fflush(stdout);
        });
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    bool m_host;
    int m_stallMs;
    QStringList m_items;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype stall = args.indexOf(QStringLiteral("--stall"));
    Watcher watcher(!args.contains(QStringLiteral("--host-later")), stall > 0 && stall + 1 < args.size() ? args[stall + 1].toInt() : 0);
    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    QSocketNotifier said(0, QSocketNotifier::Read);
    QObject::connect(&said, &QSocketNotifier::activated, [&] {
        const QByteArray line = input.readLine();
        if (line.isEmpty())
            said.setEnabled(false);
        else if (line.trimmed() == "host")
            watcher.RegisterHost();
    });
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals)
        || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "sni-watcher: no session bus, or the name is taken\n");
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "sniwatcher.moc"
