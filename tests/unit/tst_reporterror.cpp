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
        QTest::newRow("errno") << uint(EACCES) << "CFile::Open" << "Error Code D" << "Permission denied"
                               << "Function 'CFile::Open( )' failed.";
        QTest::newRow("zero") << 0u << "::SetTimer" << "Error Code 0" << "Success" << "Function '::SetTimer( )' failed.";
        QTest::newRow("hresult-errno") << 0x80070002u << "CAtlFile::CreateFile" << "Error Code 80070002"
                                       << "No such file or directory" << "Function 'CAtlFile::CreateFile( )' failed.";
        QTest::newRow("e-fail") << 0x80004005u << "::WritePrinter" << "Error Code 80004005" << "Unspecified error"
                                << "Function '::WritePrinter( )' failed.";
        QTest::newRow("ipp-status") << 0x0406u << "::OpenPrinter" << "Error Code 406" << "client-error-not-found"
                                    << "Function '::OpenPrinter( )' failed.";
        QTest::newRow("no-text") << 0x7654321u << "ShellExecuteEx" << "Error Code 7654321" << ""
                                 << "Function 'ShellExecuteEx( )' failed.";
    }

    void report()
    {
        QFETCH(uint, code);
        QFETCH(QString, operation);
        SetLastPlatformError(0xFFFFFFFFu, {});
        const ErrorReport r = BuildErrorReport(code, operation);
        QCOMPARE(r.title, QStringLiteral("Vextrane"));
        QTEST(r.mainInstruction, "instruction");
        QTEST(r.content, "content");
        QTEST(r.details, "details");
        QCOMPARE(r.collapsedLabel, QStringLiteral("Click here for more information."));
        QCOMPARE(r.expandedLabel, QStringLiteral("Click here to hide the extra information."));
    }

    void lastErrorTextWins()
    {
        SetLastPlatformError(0x0406, QStringLiteral("The printer or class does not exist."));
        QCOMPARE(BuildErrorReport(0x0406, "::OpenPrinter").content, QStringLiteral("The printer or class does not exist."));
    }

    void strings()
    {
        QCOMPARE(LoadResourceString(IDS_APP_TITLE), QStringLiteral("Vextrane"));
        QCOMPARE(LoadResourceString(32812), QStringLiteral("Start or stop the scheduler.\nToggle Start Scheduler "));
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
            QVERIFY(QThread::currentThread() == QCoreApplication::instance()->thread());
            seen = r;
            QTimer ticker;
            connect(&ticker, &QTimer::timeout, [&] { ++guiTicks; });
            ticker.start(10);
            // Stands for the user reading the dialog: events keep flowing meanwhile.
            QTRY_VERIFY_WITH_TIMEOUT(guiTicks >= 5, 5000);
            QVERIFY(!workerReturned);
            closed = true;
        });
        std::thread worker([&] {
            ReportError(5, QStringLiteral("::OpenPrinter"));
            closedBeforeReturn = closed.load();
            workerReturned = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(workerReturned, 10000);
        worker.join();
        SetErrorPresenter(previous);
        QVERIFY(closedBeforeReturn);
        QCOMPARE(seen.mainInstruction, QStringLiteral("Error Code 5"));
        QCOMPARE(seen.details, QStringLiteral("Function '::OpenPrinter( )' failed."));
    }
};

QTEST_GUILESS_MAIN(TestReportError)
#include "tst_reporterror.moc"
