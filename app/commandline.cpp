/*
 * Turns a command line into a SwitchTable, and the table into print jobs. A forwarded text is
 * split at "/" and read segment by segment. An argv is either the "--files" form, which is stored
 * under blank-led keys, or plain switches. Arguments become bytes for the shared switch splitters,
 * and each name and value is decoded back on insert. CommandLineJobsOf then reads whichever form
 * the table holds.
 */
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
    // QHash::insert replaces an earlier value for the same name, which is how the last occurrence
    // wins.
    table.insert(DecodeFileName(name), DecodeFileName(value));
}

// The "--files" form's entries: a switch's name never holds a blank, so these keys are never a
// switch's. The files are kept apart by NUL, which no file name holds.
const QString kFilesKey = QStringLiteral(" files");
const QString kFilesPrinterKey = QStringLiteral(" printer");
const QString kFilesEscKey = QStringLiteral(" esc");
const QString kActivationKey = QStringLiteral(" activation-token");

}

SwitchTable ParseCommandLineText(const QString& text)
{
    QString copy = text;
    // Quotes are dropped so that a quoted value splits and reads like an unquoted one.
    copy.remove(QLatin1Char('"'));
    const QStringList segments = copy.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    SwitchTable table;
    std::string name, value;
    for (qsizetype i = 1; i < segments.size(); ++i) {
        // An all-blank segment has no name and is skipped.
        if (SplitSegment(Bytes(segments[i]), name, value))
            Insert(table, name, value);
    }
    return table;
}

SwitchTable ParseCommandLineArgs(const QStringList& args)
{
    SwitchTable table;
    const std::vector<std::string> bytes = Bytes(args);
    // The token is kept whatever follows, even when the files form turns out to be bad.
    if (const std::string token = ActivationTokenOf(bytes); !token.empty())
        table.insert(kActivationKey, QString::fromStdString(token));
    if (const FilesOption files = ReadFilesOption(bytes); files.given) {
        // A bad "--files" form leaves the table without files or switches, so no job follows;
        // plain switches are not read instead.
        if (!files.error.empty())
            return table;
        QStringList names;
        for (const std::string& file : files.files)
            names << DecodeFileName(file);
        // Files a and b are stored as "a\0b" and split again at NUL in CommandLineJobsOf.
        table.insert(kFilesKey, names.join(QChar(0)));
        if (files.hasPrinter)
            table.insert(kFilesPrinterKey, DecodeFileName(files.printer));
        // The escape commands are always stored, even when empty, but the printer is stored only
        // when given, so its absence means the window's printer.
        table.insert(kFilesEscKey, DecodeFileName(files.esc));
        return table;
    }
    for (const SwitchSegment& segment : SwitchSegments(bytes))
        Insert(table, segment.name, segment.value);
    return table;
}

std::optional<CommandLineJob> CommandLineJobOf(const SwitchTable& switches)
{
    CommandLineJob job;
    job.file = switches.value(QStringLiteral("f"));
    // A missing "f" and an empty one both mean no job.
    if (job.file.isEmpty())
        return std::nullopt;
    // constFind tells a "pr" given empty from no "pr" at all: an empty value still sets the
    // printer.
    if (const auto printer = switches.constFind(QStringLiteral("pr")); printer != switches.constEnd())
        job.printer = *printer;
    job.escCommands = switches.value(QStringLiteral("esc"));
    return job;
}

QString ActivationTokenOf(const SwitchTable& switches)
{
    return switches.value(kActivationKey);
}

std::vector<CommandLineJob> CommandLineJobsOf(const SwitchTable& switches)
{
    std::vector<CommandLineJob> jobs;
    const auto files = switches.constFind(kFilesKey);
    // Without the files key the table holds plain switches, and so at most one job.
    if (files == switches.constEnd()) {
        if (std::optional<CommandLineJob> job = CommandLineJobOf(switches))
            jobs.push_back(std::move(*job));
        return jobs;
    }
    // Every file gets the same printer and escape commands.
    for (const QString& file : files->split(QChar(0), Qt::SkipEmptyParts)) {
        CommandLineJob job;
        job.file = file;
        if (const auto printer = switches.constFind(kFilesPrinterKey); printer != switches.constEnd())
            job.printer = *printer;
        job.escCommands = switches.value(kFilesEscKey);
        jobs.push_back(std::move(job));
    }
    return jobs;
}
