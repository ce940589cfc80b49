// Prints one job given as the program's own command line (/f FILE [/pr PRINTER] [/esc TOKENS])
// through the print worker, without a window, for as long as the job takes. Exit status 0 when
// the job went through with no error reported; 1 when it failed (its reports say how); 128 + N
// when signal N stopped it (its document ends with what was sent, as on Stop).
#include "app/commandline.h"
#include "platform/reporterror.h"
#include "platform/spooler.h"
#include "tools/jobharness.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

namespace {
volatile sig_atomic_t g_signal = 0;

void OnTermination(int signal)
{
    g_signal = signal;
    // Lock-free, so safe here: the worker ends the document with what was sent, as on Stop.
    if (g_hStopEvent)
        g_hStopEvent->Set();
}

// SIGTERM, SIGINT and SIGHUP stop the job rather than leave its document open at the spooler.
void StopOnTermination()
{
    struct sigaction action{};
    action.sa_handler = OnTermination;
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}
}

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
    // A job of gigabytes sends millions of progress notifications: only the last total counts.
    harness.recordProgress = false;
    StopOnTermination();
    harness.Run(info, -1);
    const unsigned long long total = harness.LastTotal();
    // Bytes count as sent only once the spooler has taken the document: a failed one was
    // cancelled, whatever part of it the server had read.
    if (harness.FinishedResult() == 0)
        std::printf("%s -> %s: %llu bytes of the file sent\n", qPrintable(info.strFile), qPrintable(info.strPrinter), total);
    else
        std::printf("%s -> %s: nothing printed; the spooler did not take the document (its server had read %llu bytes of the file)\n",
                    qPrintable(info.strFile), qPrintable(info.strPrinter), total);
    if (g_signal != 0) {
        std::fprintf(stderr, "print-job: stopped by signal %d; the document ended with what was sent\n", int(g_signal));
        return 128 + g_signal;
    }
    return harness.FinishedResult() == 0 && reported == 0 ? 0 : 1;
}
