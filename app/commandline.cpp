#include "app/commandline.h"

#include "app/switchsegments.h"
#include "platform/filename.h"

namespace {

// The switches are read in bytes; a file name's bytes that are not UTF-8 come back unchanged.
std::string Bytes(const QString& string)
{
    return EncodeFileName(string).toStdString();
}

std::vector<std::string> Bytes(const QStringList& strings)
{
    std::vector<std::string> out;
    out.reserve(size_t(strings.size()));
    for (const QString& string : strings)
        out.push_back(Bytes(string));
    return out;
}

void Insert(SwitchTable& table, const std::string& name, const std::string& value)
{
    table.insert(DecodeFileName(name), DecodeFileName(value));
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
        if (SplitSegment(Bytes(segments[i]), name, value))
            Insert(table, name, value);
    }
    return table;
}

SwitchTable ParseCommandLineArgs(const QStringList& args)
{
    SwitchTable table;
    for (const SwitchSegment& segment : SwitchSegments(Bytes(args)))
        Insert(table, segment.name, segment.value);
    return table;
}

std::optional<CommandLineJob> CommandLineJobOf(const SwitchTable& switches)
{
    CommandLineJob job;
    job.file = switches.value(QStringLiteral("f"));
    if (job.file.isEmpty())
        return std::nullopt;
    if (const auto printer = switches.constFind(QStringLiteral("pr")); printer != switches.constEnd())
        job.printer = *printer;
    job.escCommands = switches.value(QStringLiteral("esc"));
    return job;
}
