// A stand-in for a desktop's StatusNotifier watcher with a host (a Plasma or GNOME tray) on the
// session bus, for the desktop tests: it takes every item that registers, and says so on
// standard output as "item SERVICE". With --host-later it starts without a host, as a watcher
// whose panel is still starting, says "asked" whenever a client asks whether a host is there, and
// registers its host when standard input says "host".   sni-watcher [--host-later]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>

class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
public:
    explicit Watcher(bool host)
        : m_host(host)
    {
    }
    bool IsStatusNotifierHostRegistered() const
    {
        std::puts("asked");
        std::fflush(stdout);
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
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    bool m_host;
    QStringList m_items;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Watcher watcher(!app.arguments().contains(QStringLiteral("--host-later")));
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
