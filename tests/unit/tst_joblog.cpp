/*
 * Tests the job log. FormatLogLine builds one tab-separated line of date, time, padded byte count
 * and file path, ending in CRLF. GetLogFilePath derives a per-program path under the user data
 * folder and creates its folder, and AppendLogLine adds lines to a UTF-16 file. A failure to open
 * or lock the file is reported once through the report recorder and leaves the file empty. TZ is
 * forced to UTC first, so the fixed timestamp gives the same clock time on every machine.
 */
#include "engine/joblog.h"
#include "platform/userfolders.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/file.h>

namespace {
// Writes each UTF-16 unit low byte first, so an earlier line placed in the file this way can be
// compared byte for byte with what the file starts with after the appends.
QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

}

class TestJobLog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // tzset makes the C library take up the new TZ at once; without it, local-time conversion
        // could keep using the zone it read before.
        qputenv("TZ", "UTC");
        tzset();
    }

    void line_data()
    {
        QTest::addColumn<qulonglong>("total");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // The count sits in an 11-character field after "Bytes:": 1500 gets seven blanks and 0
        // gets ten. A ten-digit value keeps one blank, an eleven-digit value is not cut, and
        // values past 32 bits stay positive.
        QTest::newRow("documented example") << 1500ull << "D:\\Jobs\\label.prn"
                                      << "08.12.26\t14:05:09\tBytes:       1500\tD:\\Jobs\\label.prn\r\n";
        QTest::newRow("zero-bytes") << 0ull << "/a" << "08.12.26\t14:05:09\tBytes:          0\t/a\r\n";
        QTest::newRow("ten-digits") << 2147483647ull << "/a" << "08.12.26\t14:05:09\tBytes: 2147483647\t/a\r\n";
        QTest::newRow("past-4-gib-stays-positive") << 5368709120ull << "/a" << "08.12.26\t14:05:09\tBytes: 5368709120\t/a\r\n";
        QTest::newRow("eleven-digits") << 12345678901ull << "/a" << "08.12.26\t14:05:09\tBytes: 12345678901\t/a\r\n";
        QTest::newRow("non-ascii-path") << 7ull << QString::fromUtf16(u"/home/u/Мои метки/标签 1.prn")
                                        << QString::fromUtf16(u"08.12.26\t14:05:09\tBytes:          7\t/home/u/Мои метки/标签 1.prn\r\n");
    }

    void line()
    {
        QFETCH(qulonglong, total);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        // 2026-12-08 14:05:09 UTC
        QCOMPARE(FormatLogLine(1796738709, total, file), expected);
    }

    void path_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("relative");
        // Folder and file are named after the program's file name: a plain name gains ".log",
        // while a name that already has an extension is used unchanged for both.
        QTest::newRow("plain") << "/usr/bin/vextrane" << "vextrane/vextrane.log";
        QTest::newRow("name-with-extension") << "/opt/x/tool.v2" << "tool.v2/tool.v2";
    }

    void path()
    {
        QFETCH(QString, program);
        QFETCH(QString, relative);
        const QString expected = UserDataFolder() + QLatin1Char('/') + relative;
        // The folder must not exist beforehand, so the later isDir check proves that
        // GetLogFilePath created it.
        QVERIFY(!QFileInfo::exists(QFileInfo(expected).path()));
        QCOMPARE(GetLogFilePath(program), expected);
        QVERIFY(QFileInfo(QFileInfo(expected).path()).isDir());
        // UserDataFolder must follow XDG_DATA_HOME.
        QVERIFY(UserDataFolder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    }

    void appendKeepsEarlierLines()
    {
        ReportRecorder reports;
        const QString log = GetLogFilePath(QStringLiteral("/usr/bin/appender"));
        const QByteArray earlier = Utf16Le(QStringLiteral("01.01.26\t00:00:01\tBytes:          1\t/old\r\n"));
        WriteFile(log, earlier);
        AppendLogLine(log, 1500, QStringLiteral("/j/a.prn"));
        AppendLogLine(log, 0, QStringLiteral("/j/b.prn"));
        const QByteArray bytes = ReadFileBytes(log);
        QVERIFY(bytes.startsWith(earlier));
        // An even size shows that only whole UTF-16 units were appended.
        QCOMPARE(bytes.size() % 2, 0);
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // Three CRLF-ended lines split into four pieces, and the last piece is empty.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[3].isEmpty());
        // Date and time vary from run to run, so only their shape is matched; seven blanks pad
        // 1500 to its column.
        const QRegularExpression form(QStringLiteral(R"(^\d\d\.\d\d\.\d\d\t\d\d:\d\d:\d\d\tBytes: {7}1500\t/j/a\.prn$)"));
        QVERIFY2(form.match(lines[1]).hasMatch(), qPrintable(lines[1]));
        QVERIFY(lines[2].endsWith(QStringLiteral("\tBytes:          0\t/j/b.prn")));
        QVERIFY(reports.Reports().isEmpty());
    }

    void failuresAreReportedAndChangeNothing_data()
    {
        QTest::addColumn<bool>("lockedByOther");
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("operation");
        QTest::newRow("folder-missing") << false << uint(ENOENT) << "open";
        // ENOENT comes from opening a path whose folder does not exist. EWOULDBLOCK comes from a
        // non-blocking flock on a file that another open file holds exclusively.
        QTest::newRow("held-by-another-writer") << true << uint(EWOULDBLOCK) << "flock";
    }

    void failuresAreReportedAndChangeNothing()
    {
        QFETCH(bool, lockedByOther);
        QFETCH(uint, code);
        ReportRecorder reports;
        QTemporaryDir dir;
        const QString log = lockedByOther ? dir.filePath(QStringLiteral("held.log"))
                                          : dir.filePath(QStringLiteral("gone/x.log"));
        QFile holder(log);
        if (lockedByOther) {
            QVERIFY(holder.open(QIODevice::WriteOnly));
            // The exclusive lock is taken through a separate open file, so AppendLogLine's own
            // lock on the same file cannot be granted.
            QCOMPARE(flock(holder.handle(), LOCK_EX), 0);
        }
        AppendLogLine(log, 10, QStringLiteral("/a"));
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].code, code);
        QTEST(reports.Reports()[0].operation, "operation");
        // The report text ends with the log path, after a blank line.
        QVERIFY(reports.Reports()[0].content.endsWith(QStringLiteral("\n\nFile: ") + log));
        // Nothing was written: QFileInfo gives size 0 for the missing file, and the held file
        // stays as its holder created it.
        QCOMPARE(QFileInfo(log).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestJobLog)
#include "tst_joblog.moc"
