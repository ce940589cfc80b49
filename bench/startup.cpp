// Time from process start to the first painted main window: the program's own start
// (single-instance check, window, publishing it for later starts) beside a minimal QMainWindow
// program of its own (startup-reference); the median and the fastest of several runs, each a
// process of its own.
//
//   startup [xcb]  runs both and prints the figures (needs the CUPS sandbox: scripts/bench);
//                  offscreen, or with xcb on the X display in DISPLAY
//   startup ours   one start; prints when the window has painted, then quits
#include "firstpaint.h"
#include "median.h"

#include "app/errordialog.h"
#include "app/passworddialog.h"
#include "app/instancechecker.h"
#include "frame/mainframe.h"
#include "res/stringtable.h"
#include "views/vextraneview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
double StartMs(const QString& program, const QStringList& args)
{
    QElapsedTimer clock;
    clock.start();
    QProcess run;
    run.start(program, args);
    // A start that never paints ends the bench rather than weighing in.
    if (!run.waitForReadyRead(10000)) {
        run.kill();
        run.waitForFinished();
        std::fprintf(stderr, "startup: %s did not paint within 10 s\n",
                     qPrintable((QStringList{program} + args).join(QLatin1Char(' '))));
        std::exit(1);
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    run.waitForFinished(60000);
    return ms;
}

// The steps of the program's own start, in its order, up to the first paint.
int StartOurs(int argc, char** argv)
{
    CInstanceChecker checker(QString::fromLatin1(kInstanceIdentity));
    if (checker.FirstInstanceRunning()) {
        std::fprintf(stderr, "startup: an instance runs already\n");
        return 1;
    }
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(LoadResourceString(IDS_APP_TITLE));
    InstallErrorDialog();
    InstallPasswordDialog();
    FirstPaint probe;
    CMainFrame frame;
    frame.installEventFilter(&probe);
    frame.QueueCommandLine(ParseCommandLineArgs({}));
    frame.show();
    checker.PublishMainWindow(&frame, [](const SwitchTable&) { return true; });
    return app.exec();
}

}

int main(int argc, char** argv)
{
    if (argc == 2 && QByteArray(argv[1]) == "ours")
        return StartOurs(argc, argv);
    QCoreApplication app(argc, argv);
    const QString platform = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("offscreen");
    // Every start below inherits it, whatever the caller's environment says.
    qputenv("QT_QPA_PLATFORM", platform.toLocal8Bit());
    const QString self = QCoreApplication::applicationFilePath();
    const QString reference = QCoreApplication::applicationDirPath() + QStringLiteral("/startup-reference");
    // Alternating, so that a busy moment of the machine weighs on all four alike.
    const int runs = 15;
    std::vector<double> oursTimes, refTimes, refTextTimes, refWidgetsTimes;
    for (int i = 0; i < runs; ++i) {
        oursTimes.push_back(StartMs(self, {QStringLiteral("ours")}));
        refTimes.push_back(StartMs(reference, {}));
        refTextTimes.push_back(StartMs(reference, {QStringLiteral("text")}));
        refWidgetsTimes.push_back(StartMs(reference, {QStringLiteral("widgets")}));
    }
    const bool offscreen = platform == QLatin1String("offscreen");
    std::printf("startup: process start to first painted main window, %s, %d runs each\n",
                offscreen ? "offscreen" : qPrintable(platform + QStringLiteral(" on ") + qEnvironmentVariable("DISPLAY")),
                runs);
    // The fastest run shows what the programs cost once the machine's noise is set aside; the
    // median is the figure the goal is judged on.
    const auto fastest = [](const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); };
    std::printf("  %-48s %8s %8s %14s\n", "", "median", "fastest", "ratio med/fast");
    std::printf("  %-48s %5.1f ms %5.1f ms\n", "vextrane main window", Median(oursTimes), fastest(oursTimes));
    const auto compare = [&](const char* name, const std::vector<double>& times) {
        std::printf("  %-48s %5.1f ms %5.1f ms %6.2f / %.2f\n", name, Median(times), fastest(times),
                    Median(oursTimes) / Median(times), fastest(oursTimes) / fastest(times));
    };
    compare("reference: minimal QMainWindow, no text", refTimes);
    compare("reference: minimal QMainWindow, status text", refTextTimes);
    compare("reference: the same kinds of widgets, plain Qt", refWidgetsTimes);
    if (offscreen) {
        std::printf("  goal: at most 2 x the no-text reference (median): %s\n",
                    Median(oursTimes) <= 2 * Median(refTimes) ? "met" : "NOT met");
        // Whether any window with these widgets could meet it: Qt's own share of the start.
        std::printf("  the plain-Qt window alone: %.2f x the no-text reference\n", Median(refWidgetsTimes) / Median(refTimes));
    }
    return 0;
}
