#pragma once

#include "platform/directprinters.h"

#include <QObject>
#include <QSet>

// The printers the network announces (DNS-SD through the Avahi daemon on the system bus): raw
// socket printers (_pdl-datastream._tcp), line printer daemons (_printer._tcp) and IPP printers
// (_ipp._tcp), each resolved to an address this program prints to. Without Avahi it finds
// nothing and says so once.
class NetworkPrinterBrowser : public QObject {
    Q_OBJECT
public:
    explicit NetworkPrinterBrowser(QObject* parent = nullptr);
    ~NetworkPrinterBrowser() override;

signals:
    // A printer was announced; its name is the announced one, with the kind in parentheses.
    void found(const NamedPrinter& printer);
    void unavailable(const QString& why);

private slots:
    void OnItemNew(int interface, int protocol, const QString& name, const QString& type, const QString& domain, uint flags);

private:
    void Browse(const QString& type);
    QSet<QString> m_seen;
    bool m_saidUnavailable = false;
};
