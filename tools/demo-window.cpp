// The main window offscreen for the demo on a machine without a display: prints the job of its
// command line, saves a screenshot once the queue is empty, and ends.
//
//   demo-window SCREENSHOT.png /f FILE /pr PRINTER /esc TOKENS
#include "app/commandline.h"
#include "app/errordialog.h"
#include "frame/mainframe.h"
#include "views/vextraneview.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fputs("usage: demo-window SCREENSHOT.png /f FILE [/pr PRINTER] [/esc TOKENS]\n", stderr);
        return 2;
    }
    const QString screenshot = args.takeAt(1);
    InstallErrorDialog();
    CMainFrame frame;
    frame.resize(1100, 640);
    QueueModel* queue = frame.View()->Queue();
    QObject::connect(queue, &QAbstractItemModel::rowsRemoved, &frame, [&] {
        if (queue->rowCount() != 0)
            return;
        QTimer::singleShot(300, &frame, [&] {
            frame.grab().save(screenshot);
            frame.ExitApplication();
        });
    });
    frame.QueueCommandLine(ParseCommandLineArgs(args));
    frame.show();
    return app.exec();
}
