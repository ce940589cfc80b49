// The main window on a real X server with a window manager that has a notification area
// (icewm), as run by tests/desktop/run-desktop: the icon, its clicks and menu, the window's
// task bar entry as the window manager shows it, start hidden, a StatusNotifier tray that comes
// after the program, and a restart of the tray.
#include "frame/commandrouter.h"
#include "frame/mainframe.h"
#include "frame/trayicon.h"
#include "platform/notificationarea.h"
#include "platform/recordingspooler.h"
#include "platform/settingsstore.h"
#include "res/commands.h"
#include "testsupport.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <algorithm>

namespace {
const QString kOptions = QStringLiteral("Options");

QString Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The program proper in a process of its own (Qt decides once per process whether a
// StatusNotifier tray exists); it is ended when the returned guard goes.
auto StartProgram(QProcess& program)
{
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(VEXTRANE_GUI), {});
    return qScopeGuard([&program] {
        program.terminate();
        program.waitForFinished(10000);
    });
}

QString WindowId(QWidget* window)
{
    return QStringLiteral("0x%1").arg(window->winId(), 0, 16);
}

// The window's states as the window manager keeps them.
QString NetWmState(QWidget* window)
{
    return Run(QStringLiteral("xprop"), {QStringLiteral("-id"), WindowId(window), QStringLiteral("_NET_WM_STATE")});
}

// Whether the window manager lists the window among its clients (its task bar entries).
// Without a window: whether a window manager keeps the list at all.
bool InClientList(QWidget* window)
{
    const QString list = Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    return window ? list.contains(WindowId(window)) : list.contains(QLatin1String("window id"));
}

bool HasTaskbarEntry(QWidget* window)
{
    return InClientList(window) && !NetWmState(window).contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR"));
}

// A real click of the pointer on the screen.
void ClickAt(const QPoint& at, int button = 1)
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                    QString::number(at.y()), QStringLiteral("click"), QString::number(button)});
}
}

class TestDesktop : public QObject {
    Q_OBJECT
    QProcess m_wm;
    std::shared_ptr<RecordingSpooler> m_spooler;

    // With its task bar; a tray in it unless told otherwise.
    void StartWindowManager(bool tray = true)
    {
        // Alt+F4 left to the applications, as desktops that do not bind it leave it.
        const QString config = QDir::home().filePath(QStringLiteral(".icewm"));
        QDir().mkpath(config);
        WriteFile(config + QStringLiteral("/preferences"),
                  QByteArray("KeyWinClose=\"\"\nTaskBarEnableSystemTray=") + (tray ? "1" : "0") + "\n");
        m_wm.start(QStringLiteral("icewm"), {});
        QVERIFY(m_wm.waitForStarted());
        if (tray)
            QTRY_VERIFY_WITH_TIMEOUT(NotificationAreaPresent(), 15000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(InClientList(nullptr), 15000);
    }
    void StopWindowManager()
    {
        m_wm.kill();
        m_wm.waitForFinished();
    }
    void ShowActive(CMainFrame& frame)
    {
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame, 10000));
    }
    void ClickIcon(CMainFrame& frame, int button = 1)
    {
        QTRY_VERIFY(frame.Tray()->Geometry().isValid());
        // Apart from the last click, so that the two are not a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        ClickAt(frame.Tray()->Geometry().center(), button);
    }

private slots:
    void initTestCase()
    {
        m_spooler = std::make_shared<RecordingSpooler>();
        m_spooler->SetPrinters({"Capture"});
        SetDefaultSpooler(m_spooler);
        StartWindowManager();
    }
    void cleanupTestCase() { StopWindowManager(); }
    void init() { QFile::remove(SettingsStore::FilePath()); }

    void iconWithTipAndClicks()
    {
        CMainFrame frame;
        ShowActive(frame);
        QVERIFY(HasTaskbarEntry(&frame));
        QTRY_VERIFY(frame.Tray()->Geometry().isValid());

        // Resting the pointer on the icon shows its tip. The pointer moves again (by a pixel) when
        // no tip came: the tray may still have been placing the icon when it first arrived.
        bool tipShown = false;
        for (int attempt = 0; attempt < 3 && !tipShown; ++attempt) {
            const QPoint at = frame.Tray()->Geometry().center() + QPoint(0, attempt);
            Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            tipShown = QTest::qWaitFor([] { return !QToolTip::text().isEmpty(); }, 3000);
        }
        QCOMPARE(QToolTip::text(), QStringLiteral("Vextrane"));
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("desktop.png")));

        // A click on the window in front minimises it; the next brings it back.
        ClickIcon(frame);
        QTRY_VERIFY(frame.isMinimized());
        QTRY_VERIFY(NetWmState(&frame).contains(QLatin1String("_NET_WM_STATE_HIDDEN")));
        QVERIFY(frame.m_bHidden);
        QVERIFY(HasTaskbarEntry(&frame));
        ClickIcon(frame);
        QTRY_VERIFY(!frame.isMinimized() && frame.isActiveWindow());
        QVERIFY(!frame.m_bHidden);

        // With "Minimize to Notification Area" the window has no task bar entry and a click hides it.
        QVERIFY(frame.Router()->Execute(ID_CHECK_MINIMIZE_NA));
        QTRY_VERIFY(!HasTaskbarEntry(&frame));
        ClickIcon(frame);
        QTRY_VERIFY(frame.isHidden());
        QTRY_VERIFY(!InClientList(&frame));
        ClickIcon(frame);
        QTRY_VERIFY(frame.isActiveWindow());
        QTRY_VERIFY(InClientList(&frame));
        QVERIFY(!HasTaskbarEntry(&frame));
        // The window manager's own minimise goes to the notification area too.
        Run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), WindowId(&frame)});
        QTRY_VERIFY(frame.isHidden());
        QTRY_VERIFY(!InClientList(&frame));
        ClickIcon(frame);
        QTRY_VERIFY(frame.isActiveWindow());
        QTRY_VERIFY(!HasTaskbarEntry(&frame));
        QVERIFY(frame.Router()->Execute(ID_CHECK_MINIMIZE_NA));
        QTRY_VERIFY(HasTaskbarEntry(&frame));
    }

    void closeBoxToNotificationArea()
    {
        SettingsStore::WriteInt(kOptions, "CloseToNotificarionArea", 1);
        CMainFrame frame;
        ShowActive(frame);
        // The close box, as the window manager sends it.
        Run(QStringLiteral("icesh"), {QStringLiteral("-w"), WindowId(&frame), QStringLiteral("close")});
        QTRY_VERIFY(frame.isHidden());
        QTRY_VERIFY(!InClientList(&frame));
        QVERIFY(!frame.IsExiting());
        ClickIcon(frame);
        QTRY_VERIFY(frame.isActiveWindow());
        QTRY_VERIFY(HasTaskbarEntry(&frame));

        // Alt+F4 is the program's Exit, even with the close box going to the notification area.
        Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
        QTRY_VERIFY(frame.IsExiting());
    }

    // A job's balloon shows at the icon and goes at the job's end.
    void balloonShownAndWithdrawn()
    {
        CMainFrame frame;
        ShowActive(frame);
        QTRY_VERIFY(frame.Tray()->Geometry().isValid());
        auto balloonShown = [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible() && w->inherits("QBalloonTip"); });
        };
        NOTIFYICONDATA nid = frame.m_nid;
        nid.uFlags = NIF_INFO;
        nid.szInfo = QStringLiteral("label.prn");
        QVERIFY(frame.Tray()->Request(NIM_MODIFY, nid));
        QTRY_VERIFY(balloonShown());
        nid.szInfo.clear();
        QVERIFY(frame.Tray()->Request(NIM_MODIFY, nid));
        QTRY_VERIFY(!balloonShown());
    }

    void startHiddenUntilClicked()
    {
        SettingsStore::WriteInt(kOptions, "StartHidden", 1);
        CMainFrame frame;
        QVERIFY(frame.m_bHidden);
        // The start-up's show is refused while hidden.
        if (!frame.m_bHidden)
            frame.show();
        QTest::qWait(300);
        QVERIFY(!frame.isVisible());
        ClickIcon(frame);
        QTRY_VERIFY(frame.isActiveWindow());
        QVERIFY(HasTaskbarEntry(&frame));
    }

    void exitFromTheIconMenu()
    {
        CMainFrame frame;
        ShowActive(frame);
        ClickIcon(frame, 3);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), "&Hide/Show Vextrane");
        QCOMPARE(items[1]->text(), "E&xit");
        QCOMPARE(menu->defaultAction(), items[1]);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(items[1]).center());
        QTRY_VERIFY(frame.IsExiting());
    }

    // A StatusNotifier tray (Plasma's, or GNOME's with its extension) that registers after the
    // program has started still gets the icon, and the program sleeps until it does instead of
    // asking for one again and again. The program runs in a process of its own: Qt decides once
    // per process whether such a tray exists, and this one has asked already.
    void statusNotifierTrayAfterTheStart_data()
    {
        QTest::addColumn<bool>("watcherFirst");
        QTest::newRow("watcher and host come together") << false;
        QTest::newRow("host comes to a waiting watcher") << true;
    }
    void statusNotifierTrayAfterTheStart()
    {
        QFETCH(bool, watcherFirst);
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run-desktop gives the test a session bus");
        StopWindowManager();
        QProcess watcher;
        QByteArray said;
        const auto startWatcher = [&](const QStringList& args) {
            watcher.start(QStringLiteral(SNI_WATCHER), args);
            QVERIFY(watcher.waitForStarted());
            QTRY_VERIFY((said += watcher.readAllStandardOutput()).contains("ready"));
        };
        const auto guard = qScopeGuard([&watcher] {
            watcher.kill();
            watcher.waitForFinished();
        });
        if (watcherFirst)
            startWatcher({QStringLiteral("--host-later")});
        QProcess program;
        const auto programGuard = StartProgram(program);
        QVERIFY(program.waitForStarted());
        // Its window is up, and its first look for a notification area found none. (Once seen,
        // seen: a search that meets a window as it goes may come back empty.)
        bool shown = false;
        const QStringList search = {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Vextrane$")};
        QTRY_VERIFY_WITH_TIMEOUT(shown = shown || !Run(QStringLiteral("xdotool"), search).isEmpty(), 20000);
        QTest::qWait(500);
        if (watcherFirst) {
            said += watcher.readAllStandardOutput();
            QVERIFY2(said.contains("asked"), "the program looked for a host at its start");
            said.clear();
            QTest::qWait(3000);
            said += watcher.readAllStandardOutput();
            QVERIFY2(said.count("asked\n") <= 1, said.constData());
            watcher.write("host\n");
        } else {
            startWatcher({});
        }
        QTRY_VERIFY_WITH_TIMEOUT((said += watcher.readAllStandardOutput()).contains("item "), 10000);
        // The panel knows it by the desktop entry's name and the installed icon's.
        QTRY_VERIFY_WITH_TIMEOUT((said += watcher.readAllStandardOutput()).contains("id vextrane icon vextrane\n"), 10000);
        StartWindowManager();
    }

    // A StatusNotifier watcher whose panel has hung holds up neither the window nor, once it
    // answers again, the icon. (Before, the start waited for the watcher's answer, up to the
    // bus's 25 s.)
    void hungWatcherHoldsUpNoStart()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run-desktop gives the test a session bus");
        StopWindowManager();
        QProcess watcher;
        watcher.start(QStringLiteral(SNI_WATCHER), {QStringLiteral("--stall"), QStringLiteral("8000")});
        QVERIFY(watcher.waitForStarted());
        QByteArray said;
        QTRY_VERIFY((said += watcher.readAllStandardOutput()).contains("ready"));
        const auto guard = qScopeGuard([&watcher] {
            watcher.kill();
            watcher.waitForFinished();
        });
        QElapsedTimer clock;
        clock.start();
        QProcess program;
        const auto programGuard = StartProgram(program);
        QVERIFY(program.waitForStarted());
        const QStringList search = {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Vextrane$")};
        QTRY_VERIFY_WITH_TIMEOUT(!Run(QStringLiteral("xdotool"), search).isEmpty(), 20000);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QStringLiteral("the window came after %1 ms").arg(clock.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT((said += watcher.readAllStandardOutput()).contains("item "), 20000);
        StartWindowManager();
    }

    // A second start hands its startup id to the running instance, which puts it on its window
    // and activates with its time, as the window manager asks of a launched program.
    void secondStartPassesItsStartupId()
    {
        // An instance of this test's own: one an earlier test left ending does not answer for it.
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(VEXTRANE_GUI), {});
        const auto programGuard = qScopeGuard([&program] {
            program.terminate();
            program.waitForFinished(10000);
        });
        QVERIFY(program.waitForStarted());
        const QStringList search = {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(program.processId()),
                                    QStringLiteral("--name"), QStringLiteral("^Vextrane$")};
        // Once seen, seen: a search that meets a window as it goes may come back empty.
        bool shown = false;
        QTRY_VERIFY_WITH_TIMEOUT(shown = shown || !Run(QStringLiteral("xdotool"), search).trimmed().isEmpty(), 20000);
        QProcess second;
        env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("vextrane-test-7_TIME4242"));
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(VEXTRANE_GUI), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        // The search also finds Qt's own leader window: the main window is the one with a class.
        const auto startupIds = [&search] {
            QString said;
            for (const QString& window : Run(QStringLiteral("xdotool"), search).split('\n', Qt::SkipEmptyParts))
                said += Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window.trimmed(), QStringLiteral("_NET_STARTUP_ID")});
            return said;
        };
        QString said;
        bool found = false;
        QTRY_VERIFY2_WITH_TIMEOUT((found = found || (said = startupIds()).contains("\"vextrane-test-7_TIME4242\"")), qPrintable(said), 10000);
    }

    // A maximised window hidden by the icon, to the task bar or into the notification area,
    // comes back maximised; the window is hidden exactly when the program says so.
    void maximisedWindowHiddenAndShown_data()
    {
        QTest::addColumn<int>("toNotificationArea");
        QTest::newRow("task bar") << 0;
        QTest::newRow("notification area") << 1;
    }
    void maximisedWindowHiddenAndShown()
    {
        QFETCH(int, toNotificationArea);
        SettingsStore::WriteInt(kOptions, "MinimizeToNotificarionArea", toNotificationArea);
        CMainFrame frame;
        frame.showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(&frame, 10000));
        QTRY_VERIFY(NetWmState(&frame).contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT")));
        for (int round = 0; round < 2; ++round) {
            ClickIcon(frame);
            QTRY_VERIFY(frame.m_bHidden);
            if (toNotificationArea)
                QTRY_VERIFY(frame.isHidden() && !InClientList(&frame));
            else
                QTRY_VERIFY(NetWmState(&frame).contains(QLatin1String("_NET_WM_STATE_HIDDEN")));
            ClickIcon(frame);
            QTRY_VERIFY(!frame.m_bHidden && frame.isActiveWindow());
            QTRY_VERIFY(frame.isMaximized());
            QTRY_VERIFY(NetWmState(&frame).contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT")));
            QVERIFY(!NetWmState(&frame).contains(QLatin1String("_NET_WM_STATE_HIDDEN")));
        }
    }

    // The panel restarts without a tray while the window is closed into it: the window comes to
    // the task bar, and its close box keeps it there, until a tray is back.
    void trayGoesWithTheWindowInIt()
    {
        SettingsStore::WriteInt(kOptions, "CloseToNotificarionArea", 1);
        CMainFrame frame;
        ShowActive(frame);
        QTRY_VERIFY(frame.Tray()->IconShown());
        frame.close();
        QTRY_VERIFY(frame.isHidden() && !InClientList(&frame));

        StopWindowManager();
        StartWindowManager(false);
        QTRY_VERIFY_WITH_TIMEOUT(!frame.Tray()->IconShown(), 5000);
        QTRY_VERIFY(frame.isMinimized() && HasTaskbarEntry(&frame));
        QVERIFY(frame.m_bHidden);
        frame.showNormal();
        QVERIFY(QTest::qWaitForWindowActive(&frame, 10000));
        frame.close();
        QTRY_VERIFY(frame.isMinimized());
        QVERIFY(HasTaskbarEntry(&frame));
        QVERIFY(!frame.IsExiting());

        StopWindowManager();
        StartWindowManager();
        QTRY_VERIFY_WITH_TIMEOUT(frame.Tray()->IconShown() && frame.Tray()->Geometry().isValid(), 5000);
    }

    // Last: the program starts before the tray, which later restarts.
    void trayLaterAndRestarted()
    {
        StopWindowManager();
        QTRY_VERIFY(!NotificationAreaPresent());
        CMainFrame frame;
        frame.show();
        QTest::qWait(300);
        QVERIFY(!frame.Tray()->Geometry().isValid());
        StartWindowManager();
        QTRY_VERIFY_WITH_TIMEOUT(frame.Tray()->Geometry().isValid(), 5000);
        ShowActive(frame);
        ClickIcon(frame);
        QTRY_VERIFY(frame.isMinimized());

        StopWindowManager();
        StartWindowManager();
        // Docked again: a click reaches it.
        ClickIcon(frame);
        QTRY_VERIFY(!frame.isMinimized() && frame.isActiveWindow());
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
