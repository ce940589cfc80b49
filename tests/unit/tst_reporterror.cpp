/*
 * Checks how an error code and the name of the failing step become an ErrorReport, with its title,
 * main instruction, content, details and expander labels. A recorded last platform error with the
 * same code supplies its own text and call name in place of the caller's, and a job subject
 * appends the file and printer. Missing string table ids give an empty string. A report raised on
 * a worker thread is shown through the installed presenter on the GUI thread, while the worker
 * blocks and the GUI keeps handling events.
 */
#include "platform/reporterror.h"
#include "platform/lasterror.h"
#include "res/stringtable.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <thread>

class TestReportError : public QObject {
    Q_OBJECT
private slots:
    void report_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("details");
        // A plain errno value shows its symbolic name and number in the instruction and the C
        // library's message as content.
        QTest::newRow("errno") << uint(EACCES) << "open" << "Error EACCES (13)" << "Permission denied"
                               << "Function 'open( )' failed.";
        // Code 0 still yields a full report, shown in the numeric "Error Code" form.
        QTest::newRow("zero") << 0u << "poll" << "Error Code 0" << "Success" << "Function 'poll( )' failed.";
        // A code of this wrapped form is expected to be reported by the errno it carries, not as a
        // raw number.
        QTest::newRow("hresult-errno") << 0x80070002u << "open" << "Error ENOENT (2)"
                                       << "No such file or directory" << "Function 'open( )' failed.";
        QTest::newRow("e-fail") << 0x80004005u << "WritePrinter" << "Error Code 80004005" << "Unspecified error"
                                << "Function 'WritePrinter( )' failed.";
        // An IPP status puts its name in both the instruction and the content, with the code in
        // four hex digits.
        QTest::newRow("ipp-status") << 0x0406u << "cupsDoRequest" << "Error client-error-not-found (0x0406)"
                                    << "client-error-not-found" << "Function 'cupsDoRequest( )' failed.";
        // A code with no known text leaves the content empty but still gives the hex instruction
        // and the details.
        QTest::newRow("no-text") << 0x7654321u << "xdg-open" << "Error Code 7654321" << ""
                                 << "Function 'xdg-open( )' failed.";
    }

    void report()
    {
        QFETCH(uint, code);
        QFETCH(QString, operation);
        // The recorded last error is set to a code no row uses, so it never matches and cannot
        // replace the row's own text or call.
        SetLastPlatformError(0xFFFFFFFFu, {});
        const ErrorReport r = BuildErrorReport(code, operation);
        QCOMPARE(r.title, QStringLiteral("Vextrane"));
        QTEST(r.mainInstruction, "instruction");
        QTEST(r.content, "content");
        QTEST(r.details, "details");
        QCOMPARE(r.collapsedLabel, QStringLiteral("Click here for more information."));
        QCOMPARE(r.expandedLabel, QStringLiteral("Click here to hide the extra information."));
    }

    // The failure's own text and call win over the caller's name for the step; a job's report
    // ends with its file and printer.
    void lastErrorTextAndCallWin()
    {
        SetLastPlatformError(0x0406, QStringLiteral("The printer or class does not exist."), "cupsCreateJob");
        // Here the recorded code matches the report's code, so its text and "cupsCreateJob"
        // replace the generic text and "StartDocPrinter".
        const ErrorReport r = BuildErrorReport(0x0406, "StartDocPrinter", JobSubject("/home/ann/a b.prn", "Zebra"));
        QCOMPARE(r.content, QStringLiteral("The printer or class does not exist.\n\nFile: /home/ann/a b.prn\nPrinter: Zebra"));
        QCOMPARE(r.operation, QStringLiteral("cupsCreateJob"));
        QCOMPARE(r.details, QStringLiteral("Function 'cupsCreateJob( )' failed."));
        // Another code on the thread: the call belongs to that one, not to this report.
        SetLastErrorFromErrno(EIO, "read");
        // The EIO record does not match 0x0406, so the caller's step name stays.
        QCOMPARE(BuildErrorReport(0x0406, "StartDocPrinter").operation, QStringLiteral("StartDocPrinter"));
    }

    void strings()
    {
        QCOMPARE(LoadResourceString(IDS_APP_TITLE), QStringLiteral("Vextrane"));
        QCOMPARE(LoadResourceString(32812), QStringLiteral("Start or stop the scheduler.\nToggle Start Scheduler "));
        // An id absent from the string table yields an empty QString rather than an error.
        QCOMPARE(LoadResourceString(4242), QString());
    }

    // Off the GUI thread, the caller waits for the report while the GUI thread keeps running.
    void workerBlocksWhileGuiStaysLive()
    {
        std::atomic<bool> closed{false};
        std::atomic<bool> workerReturned{false};
        std::atomic<bool> closedBeforeReturn{false};
        int guiTicks = 0;
        ErrorReport seen;
        const ErrorPresenter previous = SetErrorPresenter([&](const ErrorReport& r) {
            // Even when ReportError is called from a worker thread, the presenter has to run on
            // the application's own thread.
            QVERIFY(QThread::currentThread() == QCoreApplication::instance()->thread());
            seen = r;
            // A timer ticking inside the presenter proves that events are still handled while the
            // report is showing.
            QTimer ticker;
            connect(&ticker, &QTimer::timeout, [&] { ++guiTicks; });
            ticker.start(10);
            // Stands for the user reading the dialog: events keep flowing meanwhile.
            QTRY_VERIFY_WITH_TIMEOUT(guiTicks >= 5, 5000);
            // The worker must still be blocked inside ReportError while the report is open.
            QVERIFY(!workerReturned);
            closed = true;
        });
        std::thread worker([&] {
            // ReportError is not expected to return until the presenter finishes, which is what
            // closedBeforeReturn records.
            ReportError(5, QStringLiteral("OpenPrinter"));
            closedBeforeReturn = closed.load();
            workerReturned = true;
        });
        // QTRY processes events on this thread, so the presenter call can reach it; calling join()
        // alone would block that thread and neither side could finish.
        QTRY_VERIFY_WITH_TIMEOUT(workerReturned, 10000);
        worker.join();
        SetErrorPresenter(previous);
        QVERIFY(closedBeforeReturn);
        QCOMPARE(seen.mainInstruction, QStringLiteral("Error EIO (5)"));
        QCOMPARE(seen.details, QStringLiteral("Function 'OpenPrinter( )' failed."));
    }
};

// Creates a QCoreApplication without a GUI, which instance()->thread() and the event loop used
// above depend on.
QTEST_GUILESS_MAIN(TestReportError)
#include "tst_reporterror.moc"
