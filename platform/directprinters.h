#pragma once

#include <QList>
#include <QString>

// A printer the user reaches without a print server, by a name of the user's choosing.
struct NamedPrinter {
    QString name;
    QString uri;
    bool operator==(const NamedPrinter&) const = default;
};

// The user's direct printers, in the order they were added.
QList<NamedPrinter> ReadDirectPrinters();
void WriteDirectPrinters(const QList<NamedPrinter>& printers);
// Why a name cannot be a direct printer's (empty: it can): it is blank, holds a tab or a line
// break, or reads as an address itself.
QString DirectPrinterNameProblem(const QString& name);
// The URI of the direct printer with this name (as the spooler matches names); empty when none.
QString DirectPrinterUri(const QList<NamedPrinter>& printers, const QString& name);
