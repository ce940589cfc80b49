#include "engine/printworker.h"
#include "frame/commandrouter.h"
#include "frame/mainframe.h"
#include "frame/trayicon.h"
#include "platform/settingsstore.h"
#include "res/commands.h"
#include "testsupport.h"
#include "views/vextraneview.h"

#include <QDBusConnection>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Lives in the test, outliving the frame, so the backend can still record the frame's last calls,
// such as the final hide.
struct TrayCalls {
    QStringList calls;
};

// Stands for a desktop with a notification area.
class RecordingTray : public TrayBackend {
public:
    explicit RecordingTray(TrayCalls* calls)
        : m_calls(calls)
    {
    }
    bool Available() const override { return true; }
    // Records the tip and the menu's item texts in order, marking bold ones, so a test can check
    // the menu's layout and its default item.
    void Show(const QString& tip, QMenu* menu) override
    {
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text() + (action->font().bold() ? " (bold)" : "");
        m_calls->calls << "show " + tip + " [" + items.join(", ") + "]";
    }
    void Hide() override { m_calls->calls << "hide"; }
    void ShowMessage(const QString& title, const QString& text) override { m_calls->calls << "message " + title + " " + text; }
    void WithdrawMessage() override { m_calls->calls << "withdraw"; }

private:
    // Not owned; the TrayCalls belongs to the test.
    TrayCalls* m_calls;
};
}

namespace {
// Stands for the desktop's notification service: records what it is asked.
class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Note {
        QString app;
        uint replaces;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    QList<Note> notes;
    QList<uint> closed;

public slots:
    // Returns the id the caller is to pass as replaces next time: the replaced id itself, or 40
    // plus the count of notes so far for a new note, so the first new note gets 41.
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int)
    {
        notes.append({app, replaces, icon, summary, body, hints});
        return replaces ? replaces : 40 + uint(notes.size());
    }
    // Only records the id; the note stays in notes.
    void CloseNotification(uint id) { closed.append(id); }
};
}

class TestTrayIcon : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Without a settings file, options start from their defaults, so one ID_CHECK_CLOSE_NA turns
    // its option on.
    void init() { QFile::remove(SettingsStore::FilePath()); }
    // Also after a failure: the next frame must not reach a double that is gone.
    void cleanup() { TrayIcon::SetBackendFactory({}); }

    // Where the desktop has a notification service, balloons go through it, under the program's
    // name, icon and desktop entry, each replacing the last; without one, the icon's balloon.
    void desktopNotificationsWhereTheServiceIs()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY2(bus.isConnected(), "the test runs on a private session bus");
        TrayCalls tray;
        TrayIcon::SetBackendFactory([&tray](TrayIcon*) { return std::make_unique<RecordingTray>(&tray); });
        CMainFrame frame;
        NOTIFYICONDATA nid;
        nid.uFlags = NIF_INFO;
        nid.szInfoTitle = QStringLiteral("Aborted: Zebra");
        nid.szInfo = QStringLiteral("first.zpl");
        // No service is registered yet, so the balloon goes to the backend as a message.
        frame.Tray()->Request(NIM_MODIFY, nid);
        QVERIFY(tray.calls.contains("message Aborted: Zebra first.zpl"));

        StandInNotifications service;
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        // Unregisters both even when a check fails, so later tests find no service on the bus.
        const auto unregister = qScopeGuard([&bus] {
            bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
            bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        });
        nid.szInfo = QStringLiteral("second.zpl");
        frame.Tray()->Request(NIM_MODIFY, nid);
        // The call reaches the service over the bus through the event loop, hence the retrying
        // compare.
        QTRY_COMPARE(service.notes.size(), 1);
        const StandInNotifications::Note note = service.notes[0];
        QCOMPARE(note.app, QStringLiteral("Vextrane"));
        QCOMPARE(note.icon, QStringLiteral("vextrane"));
        QCOMPARE(note.summary, QStringLiteral("Aborted: Zebra"));
        QCOMPARE(note.body, QStringLiteral("second.zpl"));
        QCOMPARE(note.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("vextrane"));
        // The first note replaces nothing; the service answers 41, which the next note must pass
        // back.
        QCOMPARE(note.replaces, 0u);
        // With the service there, the backend gets no message for the balloon.
        QVERIFY(!tray.calls.contains("message Aborted: Zebra second.zpl"));
        nid.szInfo = QStringLiteral("third.zpl");
        frame.Tray()->Request(NIM_MODIFY, nid);
        QTRY_COMPARE(service.notes.size(), 2);
        QCOMPARE(service.notes[1].replaces, 41u);
        // An empty balloon text withdraws the balloon, which closes the last note by its id, 41.
        nid.szInfo.clear();
        frame.Tray()->Request(NIM_MODIFY, nid);
        QTRY_COMPARE(service.closed, QList<uint>{41u});
        frame.ExitApplication();
    }

    void balloonsOfAJob()
    {
        TrayCalls tray;
        TrayIcon::SetBackendFactory([&tray](TrayIcon*) { return std::make_unique<RecordingTray>(&tray); });
        ReportRecorder reports;
        {
            CMainFrame frame;
            // Building the frame shows the icon at once, with the two menu items in order and Exit
            // as the bold default.
            QCOMPARE(tray.calls.value(0), QStringLiteral("show Vextrane [&Hide/Show Vextrane, E&xit (bold)]"));
            QVERIFY(frame.Router()->Execute(ID_CHECK_BALLOON_NOTIFICATIONS));
            // A 204-character name: 200 letters and the extension; the recorded balloon keeps only
            // the first 127 characters of it.
            const QString name = QString(200, QLatin1Char('b')) + QStringLiteral(".prn");
            frame.View()->Queue()->AppendJobRow(WriteFile(m_dir.filePath(name), "balloon"), "Capture");
            frame.View()->Runner()->StartNextJob();
            QTRY_COMPARE(frame.View()->Queue()->rowCount(), 0);
            // Three calls in all: the show at start, the balloon for the job and its withdrawal.
            QTRY_COMPARE(tray.calls.size(), 3);
            QCOMPARE(tray.calls[1], QStringLiteral("message Vextrane File: ") + name.left(127));
            QCOMPARE(tray.calls[2], QStringLiteral("withdraw"));
            frame.ExitApplication();
        }
        // Destroying the frame hides the icon, the last call recorded.
        QCOMPARE(tray.calls.last(), QStringLiteral("hide"));
        QVERIFY(reports.Reports().isEmpty());
    }

    // Offscreen there is no notification area: the program works without an icon, silently.
    void noTrayNoReport()
    {
        ReportRecorder reports;
        CMainFrame frame;
        QVERIFY(frame.Router()->Execute(ID_CHECK_BALLOON_NOTIFICATIONS));
        const QStringList before = CaptureFiles();
        frame.View()->Queue()->AppendJobRow(WriteFile(m_dir.filePath("quiet.prn"), "quiet"), "Capture");
        frame.View()->Runner()->StartNextJob();
        // The job still prints without an icon, and nothing is reported.
        QCOMPARE(WaitForNewCapture(before), std::optional<QByteArray>("quiet"));
        QVERIFY(reports.Reports().isEmpty());
        frame.ExitApplication();
    }

    void closeToNotificationArea()
    {
        TrayCalls tray;
        TrayIcon::SetBackendFactory([&tray](TrayIcon*) { return std::make_unique<RecordingTray>(&tray); });
        ReportRecorder reports;
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.Router()->Execute(ID_CHECK_CLOSE_NA));
        // Toggling stores the option at once under this key, as 1.
        QCOMPARE(SettingsStore::ReadInt("Options", "CloseToNotificarionArea", 0), 1);
        frame.close();
        QVERIFY(!frame.isVisible());
        // Closing with the option on hides the frame into the notification area rather than
        // exiting.
        QVERIFY(frame.m_bHidden);
        QVERIFY(!frame.IsExiting());
        QVERIFY(frame.Router()->Execute(ID_HIDE_SHOW));
        QVERIFY(frame.isVisible());
        // With the option off the close box ends the program.
        QVERIFY(frame.Router()->Execute(ID_CHECK_CLOSE_NA));
        frame.close();
        QVERIFY(frame.IsExiting());
    }

    void hideShowTogglesTheWindow()
    {
        TrayCalls tray;
        TrayIcon::SetBackendFactory([&tray](TrayIcon*) { return std::make_unique<RecordingTray>(&tray); });
        ReportRecorder reports;
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.m_bMinimizeToNotificationArea = true;
        frame.activateWindow();
        QTRY_VERIFY(frame.isActiveWindow());
        // With the window active, ID_HIDE_SHOW hides it; the next one shows it again.
        QVERIFY(frame.Router()->Execute(ID_HIDE_SHOW));
        QVERIFY(frame.m_bHidden);
        QVERIFY(!frame.isVisible());
        QVERIFY(frame.Router()->Execute(ID_HIDE_SHOW));
        QVERIFY(!frame.m_bHidden);
        QVERIFY(frame.isVisible());
        frame.ExitApplication();
    }

    // A desktop without a notification area: closing and minimizing keep the window in the task
    // bar, where it can be brought back, and the program goes on.
    void noNotificationAreaKeepsTheWindowReachable()
    {
        ReportRecorder reports;
        CMainFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.Router()->Execute(ID_CHECK_CLOSE_NA));
        QVERIFY(frame.Router()->Execute(ID_CHECK_MINIMIZE_NA));
        frame.close();
        QVERIFY(!frame.IsExiting());
        // Without a notification area, close minimizes the window instead of hiding it.
        QTRY_VERIFY(frame.isMinimized());
        QTest::qWait(50); // the hiding would follow the state change
        QVERIFY(frame.isVisible());
        frame.showNormal();
        QTRY_VERIFY(!frame.isMinimized());
        frame.showMinimized();
        QTRY_VERIFY(frame.isMinimized());
        // The same wait as after close: a hide following the minimize would have happened by now.
        QTest::qWait(50);
        QVERIFY(frame.isVisible());
        frame.ExitApplication();
    }
};

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
