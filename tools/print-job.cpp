// Prints one job given as the program's own command line (/f FILE [/pr PRINTER] [/esc TOKENS])
// through the print worker, without a window. Exit status 0 when the job went through with no
// error reported: a job that failed half-way still finishes, and says so only in its reports.
#include "app/commandline.h"
#include "platform/reporterror.h"
#include "platform/spooler.h"
#include "tools/jobharness.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool writeLog = args.removeAll(QStringLiteral("--log")) > 0;

    const std::optional<CommandLineJob> job = CommandLineJobOf(ParseCommandLineArgs(args));
    if (!job) {
        std::fputs("usage: print-job [--log] /f FILE [/pr PRINTER] [/esc x1bx40...]\n", stderr);
        return 2;
    }

    int reported = 0;
    SetErrorPresenter([&reported](const ErrorReport& report) {
        ++reported;
        PrintReport(report);
    });
    JobHarness harness;
    // Without /pr, the spooler's first printer.
    QString printer = job->printer.value_or(QString());
    if (!job->printer) {
        QStringList printers;
        DefaultSpooler().EnumPrinters(&printers);
        printer = printers.value(0);
    }
    PRINT_JOB_INFO info = MakeJob(job->file, printer, job->escCommands);
    info.bWriteLog = writeLog;
    if (!harness.Run(info))
        return 1;
    uint64_t total = 0;
    for (const auto& n : harness.Notifications()) {
        if (n.code == JOB_PROGRESS)
            total = uint64_t(n.lParam);
    }
    std::printf("%s -> %s: %llu bytes of the file sent\n", qPrintable(info.strFile), qPrintable(info.strPrinter),
                static_cast<unsigned long long>(total));
    return harness.FinishedResult() == 0 && reported == 0 ? 0 : 1;
}
