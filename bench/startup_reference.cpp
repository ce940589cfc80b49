// The startup benchmark's reference: a minimal QMainWindow program, built on its own so that it
// loads only what such a program loads; the startup bench sets its platform.   startup-reference [text]
#include "firstpaint.h"
#include "frame/firstplacement.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaint probe;
    QMainWindow window;
    // The size the program's own window takes on this screen.
    window.resize(kFirstSize.boundedTo(app.primaryScreen()->availableGeometry().size() - kFrameRoom));
    // The first text a window shows pays the font system's start once.
    if (argc == 2 && QByteArray(argv[1]) == "text")
        window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
}
