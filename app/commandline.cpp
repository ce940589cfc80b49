#include "app/commandline.h"

#include "app/switchsegments.h"

namespace {

std::vector<std::string> Utf8(const QStringList& strings)
{
    std::vector<std::string> out;
    out.reserve(size_t(strings.size()));
    for (const QString& string : strings)
        out.push_back(string.toStdString());
    return out;
}

void Insert(SwitchTable& table, const std::string& name, const std::string& value)
{
    table.insert(QString::fromStdString(name), QString::fromStdString(value));
}

}

SwitchTable ParseCommandLineText(const QString& text)
{
    QString copy = text;
    copy.remove(QLatin1Char('"'));
    const QStringList segments = copy.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    SwitchTable table;
    std::string name, value;
    for (qsizetype i = 1; i < segments.size(); ++i) {
        if (SplitSegment(segments[i].toStdString(), name, value))
            Insert(table, name, value);
    }
    return table;
}

SwitchTable ParseCommandLineArgs(const QStringList& args)
{
    SwitchTable table;
    for (const SwitchSegment& segment : SwitchSegments(Utf8(args)))
        Insert(table, segment.name, segment.value);
    return table;
}

bool QueueCommandLine(const SwitchTable& switches, const CommandLineQueue& queue)
{
    const QString file = switches.value(QStringLiteral("f"));
    if (file.isEmpty())
        return false;
    const auto printer = switches.constFind(QStringLiteral("pr"));
    queue.appendJobRow(file, printer != switches.constEnd() ? *printer : queue.selectedPrinter(),
                       switches.value(QStringLiteral("esc")));
    queue.startNextJob();
    return true;
}
