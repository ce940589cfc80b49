#include "app/commandline.h"

namespace {

// The C library's wide white-space class, not Unicode's.
bool IsCSpace(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
        return true;
    default:
        return false;
    }
}

QString TrimCSpace(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsCSpace(text[begin]))
        ++begin;
    while (end > begin && IsCSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

// Stores one segment: its first blank-separated word is the name, the trimmed rest the value.
void AddSegment(QStringView segment, SwitchTable& table)
{
    qsizetype start = 0;
    while (start < segment.size() && segment[start] == QLatin1Char(' '))
        ++start;
    if (start == segment.size())
        return;
    qsizetype end = start;
    while (end < segment.size() && segment[end] != QLatin1Char(' '))
        ++end;
    table.insert(segment.mid(start, end - start).toString(), TrimCSpace(segment.mid(end)));
}

bool StartsSwitch(const QString& arg)
{
    return arg.startsWith(QLatin1Char('/')) && arg.indexOf(QLatin1Char('/'), 1) < 0;
}

}

SwitchTable ParseCommandLineText(const QString& text)
{
    QString copy = text;
    copy.remove(QLatin1Char('"'));
    const QStringList segments = copy.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    SwitchTable table;
    for (qsizetype i = 1; i < segments.size(); ++i)
        AddSegment(segments[i], table);
    return table;
}

SwitchTable ParseCommandLineArgs(const QStringList& args)
{
    SwitchTable table;
    QString segment;
    bool inSegment = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (StartsSwitch(arg)) {
            if (inSegment)
                AddSegment(segment, table);
            segment = arg.mid(1);
            inSegment = true;
        } else if (inSegment) {
            segment += QLatin1Char(' ') + arg;
        }
    }
    if (inSegment)
        AddSegment(segment, table);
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
