// The startup benchmark's reference: a minimal QMainWindow program, built on its own so that it
// loads only what such a program loads; the startup bench sets its platform.
//
//   startup-reference            the empty window
//   startup-reference text       with a status text: the font system's start, paid once
//   startup-reference widgets    the main window's kinds of widgets with their texts, in plain Qt
//                                (no icons, settings, models of our own or tray): what Qt alone
//                                costs for such a window
#include "firstpaint.h"
#include "frame/firstplacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Returns an unparented widget; the window takes ownership of it through setMenuWidget in
// AddWidgets.
QWidget* CommandBar()
{
    auto* bar = new QWidget;
    auto* column = new QVBoxLayout(bar);
    auto* tabs = new QTabBar;
    // Keeps each tab at its text's width instead of stretching the tabs across the bar.
    tabs->setExpanding(false);
    tabs->addTab(QStringLiteral("Home"));
    tabs->addTab(QStringLiteral("Options"));
    column->addWidget(tabs);
    auto* pages = new QStackedWidget;
    column->addWidget(pages);
    auto* home = new QWidget;
    auto* row = new QHBoxLayout(home);
    auto* panes = new QVBoxLayout;
    // The three check boxes stack in a column of their own, placed left of the row of tool
    // buttons.
    for (const char* text : {"Navigation Pane", "Contents Pane", "Status Bar"})
        panes->addWidget(new QCheckBox(QString::fromLatin1(text)));
    row->addLayout(panes);
    for (const char* text : {"Up", "Style", "Refresh", "Save Folder", "Start", "Stop", "Pause", "Start Scheduler"}) {
        auto* button = new QToolButton;
        button->setText(QString::fromLatin1(text));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        row->addWidget(button);
    }
    for (const char* text : {"Hours:", "Minutes:"}) {
        row->addWidget(new QLabel(QString::fromLatin1(text)));
        row->addWidget(new QSpinBox);
    }
    auto* printers = new QComboBox;
    // Editable, so that setEditText can show its text while the list holds no items.
    printers->setEditable(true);
    printers->setEditText(QStringLiteral("Select Printer"));
    row->addWidget(printers);
    for (const char* text : {"View", "Location", "Print", "Scheduler", "Printer"})
        row->addWidget(new QLabel(QString::fromLatin1(text)));
    // Scrolled sideways rather than squeezed, as the program's own.
    auto* scroller = new QScrollArea;
    // The page is added to the scroll area only after every child is in its row.
    scroller->setWidget(home);
    scroller->setWidgetResizable(true);
    // Read only once the row is complete, so the hint covers all of it; below this width the
    // scroll area scrolls sideways and the row keeps its size.
    home->setMinimumWidth(home->sizeHint().width());
    pages->addWidget(scroller);
    auto* options = new QWidget;
    auto* checks = new QVBoxLayout(options);
    for (const char* text : {"Start and Stay Hidden", "Start When I Log In", "Close to Notification Area",
                             "Minimize to Notification Area", "Show Balloon Notifications", "Write Log File"})
        checks->addWidget(new QCheckBox(QString::fromLatin1(text)));
    pages->addWidget(options);
    return bar;
}

// The model is parented to owner and dies with it; the view has no parent here, and whichever dock
// or window receives it owns it.
QTableView* Table(QObject* owner, const QStringList& headers)
{
    auto* model = new QStandardItemModel(0, int(headers.size()), owner);
    model->setHorizontalHeaderLabels(headers);
    auto* table = new QTableView;
    table->setModel(model);
    return table;
}

void AddWidgets(QMainWindow& window)
{
    // With both left corners given to the left dock area, the navigation dock runs the full height
    // and the top dock spans only the space to its right.
    window.setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    window.setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    window.setMenuWidget(CommandBar());
    auto* folders = new QStandardItemModel(&window);
    // Eighteen fixed names; no file system is read, so the tree's content is the same on every
    // run.
    for (const char* name : {"bin", "boot", "dev", "etc", "home", "lib", "media", "mnt", "opt", "proc",
                             "root", "run", "sbin", "srv", "sys", "tmp", "usr", "var"})
        folders->appendRow(new QStandardItem(QString::fromLatin1(name)));
    auto* tree = new QTreeView;
    tree->setHeaderHidden(true);
    tree->setModel(folders);
    auto* navigation = new QDockWidget(QStringLiteral("Shortcuts"));
    navigation->setWidget(tree);
    window.addDockWidget(Qt::LeftDockWidgetArea, navigation);
    auto* contents = new QDockWidget(QStringLiteral("Contents Pane"));
    contents->setWidget(Table(&window, {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"), QStringLiteral("Modified")}));
    window.addDockWidget(Qt::TopDockWidgetArea, contents);
    // The central table gets the queue's three headers and an empty model, so the first paint
    // draws only headers.
    window.setCentralWidget(Table(&window, {QStringLiteral("Print Queue (0 Items)"), QStringLiteral("Printer Name"), QStringLiteral("ESC/P Commands")}));
    QStatusBar* status = window.statusBar();
    status->addWidget(new QLabel(QStringLiteral("Ready")), 1);
    status->addPermanentWidget(new QLabel(QStringLiteral("0 % Complete")));
    auto* progress = new QProgressBar;
    // A fixed size, so the bar does not stretch across the status bar's free space.
    progress->setFixedSize(90, 22);
    status->addPermanentWidget(progress);
    // Fixed text, never updated, only so that the label is laid out and painted like a clock's.
    status->addPermanentWidget(new QLabel(QStringLiteral("13/12/2026 12:00:00 UTC")));
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaint probe;
    QMainWindow window;
    // The size the program's own window takes on this screen.
    window.resize(kFirstSize.boundedTo(app.primaryScreen()->availableGeometry().size() - kFrameRoom));
    // Any other argument, or none, leaves the empty window.
    const QByteArray mode = argc == 2 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "text")
        window.statusBar()->showMessage(QStringLiteral("Ready"));
    else if (mode == "widgets")
        AddWidgets(window);
    // Installed before show so that the window's first paint passes through the filter; the probe
    // then prints and quits, and app.exec returns 0.
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
}
