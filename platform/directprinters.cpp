/*
 * Stores the user's direct printers in one settings value, as one "name<TAB>uri" line each, and
 * checks and looks up names against that list. DirectPrinterNameProblem refuses tabs and line
 * breaks so that every stored name can be read back as one line with one separator.
 */
#include "platform/directprinters.h"

#include "platform/directspooler.h"
#include "platform/settingsstore.h"

#include <QObject>

QList<NamedPrinter> ReadDirectPrinters()
{
    QList<NamedPrinter> printers;
    const QString stored = Settings::Read(Settings::kDirectPrinters);
    for (QStringView line : QStringView(stored).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0 && tab + 1 < line.size())
            printers.append({line.left(tab).toString(), line.mid(tab + 1).toString()});
    }
    return printers;
}

void WriteDirectPrinters(const QList<NamedPrinter>& printers)
{
    QString stored;
    for (const NamedPrinter& printer : printers)
        stored += printer.name + QLatin1Char('\t') + printer.uri + QLatin1Char('\n');
    Settings::Write(Settings::kDirectPrinters, stored);
}

QString DirectPrinterNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QObject::tr("A printer needs a name.");
    if (name.contains(QLatin1Char('\t')) || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        return QObject::tr("A printer's name cannot hold a tab or a line break.");
    if (DirectSpooler::IsDirectUri(name))
        return QObject::tr("A printer's name cannot be an address.");
    return {};
}

QString DirectPrinterUri(const QList<NamedPrinter>& printers, const QString& name)
{
    for (const NamedPrinter& printer : printers) {
        // Case-insensitive, so "office" finds "Office"; the first match in list order wins.
        if (printer.name.compare(name, Qt::CaseInsensitive) == 0)
            return printer.uri;
    }
    return {};
}
