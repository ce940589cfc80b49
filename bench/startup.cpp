// Time from process start to the first painted main window, offscreen: the program's own start
// (single-instance check, window, publishing it for later starts) beside a minimal QMainWindow
// program; medians of several runs, each a process of its own.
//
//   startup            runs both and prints the figures (needs the CUPS sandbox: scripts/bench)
//   startup ours|ref   one start; prints when the window has painted, then quits
#include "median.h"

#include "app/errordialog.h"
#include "app/instancechecker.h"
#include "frame/mainframe.h"
#include "res/stringtable.h"
#include "views/vextraneview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QStatusBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// Quits the program at the window's first paint.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QMetaObject::invokeMethod(qApp, [] {
                std::puts("painted");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_done = false;
};

double StartMs(const char* mode)
{
    QElapsedTimer clock;
    clock.start();
    QProcess run;
    run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
    // Without a spooler the window would wait on its error report: that start does not count.
    if (!run.waitForReadyRead(10000)) {
        run.kill();
        run.waitForFinished();
        std::fprintf(stderr, "startup: %s did not paint within 10 s (is the CUPS sandbox running?)\n", mode);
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
    FirstPaint probe;
    CMainFrame frame;
    frame.installEventFilter(&probe);
    frame.View()->QueueCommandLine(ParseCommandLineArgs({}));
    frame.show();
    checker.PublishMainWindow(&frame, [](const SwitchTable&) {});
    return app.exec();
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && QByteArray(argv[1]) == "ours")
        return StartOurs(argc, argv);
    QApplication app(argc, argv);
    if (argc == 2) {
        FirstPaint probe;
        auto* window = new QMainWindow;
        window->resize(1000, 640);
        // A window that shows any text pays the font system's start-up once (about 5 ms here);
        // the second reference shows just a status text.
        if (QByteArray(argv[1]) == "ref-text")
            window->statusBar()->showMessage(QStringLiteral("Ready"));
        window->installEventFilter(&probe);
        window->show();
        return app.exec();
    }
    // Alternating, so that a busy moment of the machine weighs on all three alike.
    const int runs = 15;
    std::vector<double> oursTimes, refTimes, refTextTimes;
    for (int i = 0; i < runs; ++i) {
        oursTimes.push_back(StartMs("ours"));
        refTimes.push_back(StartMs("ref"));
        refTextTimes.push_back(StartMs("ref-text"));
    }
    const double ours = Median(oursTimes);
    const double ref = Median(refTimes);
    const double refText = Median(refTextTimes);
    std::printf("startup: process start to first painted main window, offscreen, median of %d\n", runs);
    std::printf("  vextrane main window                          %7.1f ms\n", ours);
    std::printf("  reference: minimal QMainWindow, no text        %7.1f ms  ratio %.2f\n", ref, ours / ref);
    std::printf("  reference: minimal QMainWindow, status text    %7.1f ms  ratio %.2f (goal <= 2)\n", refText,
                ours / refText);
    return 0;
}
