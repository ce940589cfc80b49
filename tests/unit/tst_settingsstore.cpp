/*
 * Tests the settings file: its defaults, round trips of typed values, lines it cannot read, files
 * that are not settings files, and how failed saves are reported. The same file also covers the
 * autostart entry that WriteRunValue writes and removes. Settings::Read and Settings::Write work
 * on named entries, while SettingsStore reads and writes by section and value name. Both act on
 * the file at SettingsStore::FilePath. init removes that file before each test, so each test
 * starts from defaults.
 */
#include "frame/autostart.h"
#include "platform/settingsstore.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>

namespace {
const QString kOptions = QStringLiteral("Options");
}

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void init() { QFile::remove(SettingsStore::FilePath()); }

    void firstRunDefaults()
    {
        // The file sits under XDG_CONFIG_HOME, so the tests never touch the user's real settings.
        QVERIFY(SettingsStore::FilePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Kestrelworks/"));
        for (const IntSetting& flag : {Settings::kStartHidden, Settings::kStartWithWindows, Settings::kCloseToNotificationArea,
                                       Settings::kMinimizeToNotificationArea, Settings::kBalloonNotifications,
                                       Settings::kWriteLog, Settings::kPause})
            QCOMPARE(Settings::Read(flag), 0);
        QCOMPARE(Settings::Read(Settings::kOutlookAnimation), 1);
        QCOMPARE(Settings::Read(Settings::kPrinterName), QStringLiteral("Select printer"));
        QCOMPARE(Settings::Read(Settings::kInitialFolder), std::nullopt);
        // Reading defaults alone never creates the file.
        QVERIFY(!QFile::exists(SettingsStore::FilePath()));
    }

    void roundTrip()
    {
        // Covers quotes, a backslash, a newline, non-Latin text and the characters that mark
        // sections and values in the file.
        const QString text = QString::fromUtf16(u"Label \"A\" \\ back\nslash Принтер 标签 =;[x]");
        QByteArray binary;
        // Every byte value from 0 to 255 must survive the round trip.
        for (int i = 0; i < 256; ++i)
            binary.append(char(i));
        SettingsStore::WriteInt(kOptions, "Int", -2);
        SettingsStore::WriteInt(kOptions, "Min", INT32_MIN);
        SettingsStore::WriteString(kOptions, "Text", text);
        SettingsStore::WriteString(kOptions, "Empty", QString());
        SettingsStore::WriteBinary(kOptions, "Bin", binary);
        SettingsStore::WriteBinary(kOptions, "NoBytes", QByteArray());
        Settings::Write(Settings::kOutlookAnimation, 0);
        QCOMPARE(SettingsStore::ReadInt(kOptions, "Int", 0), -2);
        QCOMPARE(SettingsStore::ReadInt(kOptions, "Min", 0), INT32_MIN);
        QCOMPARE(SettingsStore::ReadString(kOptions, "Text", "d"), text);
        QCOMPARE(SettingsStore::ReadString(kOptions, "Empty", "d"), QString());
        QCOMPARE(SettingsStore::ReadBinary(kOptions, "Bin"), std::optional<QByteArray>(binary));
        // A binary value with no bytes reads back as missing, not as an empty array.
        QCOMPARE(SettingsStore::ReadBinary(kOptions, "NoBytes"), std::nullopt);
        QCOMPARE(Settings::Read(Settings::kOutlookAnimation), 0);
        // Types are kept: a value of another type reads as missing.
        QCOMPARE(SettingsStore::ReadInt(kOptions, "Text", 7), 7);
        QCOMPARE(SettingsStore::ReadString(kOptions, "Int", "d"), QString());
        QCOMPARE(SettingsStore::ReadBinary(kOptions, "Int"), std::nullopt);
        // An existing section without the value: the empty string, not the default.
        QCOMPARE(Settings::Read(Settings::kPrinterName), QString());
    }

    void nonZeroCountsAsSet()
    {
        Settings::Write(Settings::kWriteLog, 2);
        const bool set = Settings::Read(Settings::kWriteLog) != 0;
        QVERIFY(set);
        // Writing !set stores 0, and the earlier value of 2 still counted as set.
        Settings::Write(Settings::kWriteLog, !set);
        QCOMPARE(Settings::Read(Settings::kWriteLog), 0);
    }

    // Byte lists as this program writes them, as a hand may write them, and broken ones (the
    // value then reads as missing; the section's other value stays).
    void binaryValuesAsWritten_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        // The length is passed explicitly because the bytes begin with a NUL.
        QTest::newRow("written") << QByteArray("00,7f,80,ff") << QByteArray("\x00\x7f\x80\xff", 4) << true;
        QTest::newRow("upper case") << QByteArray("0A,Ff") << QByteArray("\x0a\xff") << true;
        // Each byte needs two hex digits. A single digit makes the whole value unreadable.
        QTest::newRow("one digit") << QByteArray("0a,f") << QByteArray() << false;
        QTest::newRow("trailing comma") << QByteArray("0a,ff,") << QByteArray() << false;
        QTest::newRow("not hex") << QByteArray("0a,fg") << QByteArray() << false;
        QTest::newRow("no comma") << QByteArray("0aff") << QByteArray() << false;
        QTest::newRow("full-width digit") << QByteArray("0a,\xef\xbc\x91" "1") << QByteArray() << false;
    }
    void binaryValuesAsWritten()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        const QString path = SettingsStore::FilePath();
        QDir().mkpath(QFileInfo(path).path());
        // The Pause line shares the section with Bin, to show that a bad Bin leaves the other
        // value readable.
        WriteFile(path, "[Workspace\\Options]\n\"Pause\"=dword:00000001\n\"Bin\"=hex:" + list + "\n");
        QCOMPARE(SettingsStore::ReadBinary(kOptions, "Bin"), readable ? std::optional(bytes) : std::nullopt);
        QCOMPARE(Settings::Read(Settings::kPause), 1);
    }

    // One bad line costs only its own value: the others read as stored, the file is left as it
    // is until a value changes, and is then rewritten with every value that could be read.
    void badLineCostsOnlyItsValue()
    {
        const QString path = SettingsStore::FilePath();
        QDir().mkpath(QFileInfo(path).path());
        const QByteArray file("[Workspace\\Options]\n\"PrinterName\"=\"Zebra\"\n\"Pause\"=dword:1\n"
                              "\"WriteLog\"=dword:00000001\n");
        WriteFile(path, file);
        // "dword:1" has fewer than eight hex digits, so Pause reads as its default of 0.
        QCOMPARE(Settings::Read(Settings::kPause), 0);
        QCOMPARE(Settings::Read(Settings::kPrinterName), QStringLiteral("Zebra"));
        QCOMPARE(Settings::Read(Settings::kWriteLog), 1);
        // Reading leaves the file byte for byte as it was written.
        QCOMPARE(ReadFileBytes(path), file);
        Settings::Write(Settings::kPause, 1);
        QCOMPARE(Settings::Read(Settings::kPause), 1);
        QCOMPARE(Settings::Read(Settings::kPrinterName), QStringLiteral("Zebra"));
        QCOMPARE(Settings::Read(Settings::kWriteLog), 1);
        // This file could be read, so a write rewrites it in place and keeps no corrupt copy.
        QVERIFY(QDir(QFileInfo(path).path()).entryList({"Vextrane.conf.corrupt-*"}).isEmpty());
    }

    // A file that is not a settings file at all reads as empty and is kept aside at the next write.
    void foreignFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Bytes that are not valid UTF-8 in a value make the whole file foreign.
        QTest::newRow("not-utf-8") << QByteArray("[Workspace\\Options]\n\"PrinterName\"=\"\xff\xfe\"\n");
        QTest::newRow("values-before-any-section") << QByteArray("\"Pause\"=dword:00000001\n");
    }
    void foreignFileIsKeptAside()
    {
        QFETCH(QByteArray, content);
        const QString path = SettingsStore::FilePath();
        QDir().mkpath(QFileInfo(path).path());
        // Copies left by an earlier row are removed first, so exactly one new copy can be counted.
        for (const QString& old : QDir(QFileInfo(path).path()).entryList({"Vextrane.conf.corrupt-*"}))
            QFile::remove(QFileInfo(path).path() + "/" + old);
        WriteFile(path, content);
        QCOMPARE(Settings::Read(Settings::kPause), 0);
        // The foreign file reads as empty, so the built-in default is returned rather than the
        // empty string of an existing section.
        QCOMPARE(Settings::Read(Settings::kPrinterName), QStringLiteral("Select printer"));
        Settings::Write(Settings::kPause, 1);
        QCOMPARE(Settings::Read(Settings::kPause), 1);
        const QStringList aside = QDir(QFileInfo(path).path()).entryList({"Vextrane.conf.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        // The copy set aside holds the foreign file's bytes unchanged.
        QCOMPARE(ReadFileBytes(QFileInfo(path).path() + "/" + aside[0]), content);
    }

    void autostartEntry()
    {
        ReportRecorder reports;
        const QString entry = AutostartEntryPath();
        QCOMPARE(entry, qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/Vextrane.desktop");
        const QString exe = QStringLiteral("/opt/My Apps/vextrane");
        // On, then off twice: the second removal finds nothing and says so.
        WriteRunValue(true, exe);
        // The program path contains a space, so the Exec line quotes it.
        QVERIFY(ReadFileBytes(entry).contains("\nExec=\"/opt/My Apps/vextrane\"\n"));
        QVERIFY(ReadFileBytes(entry).startsWith("[Desktop Entry]\n"));
        QVERIFY(reports.Reports().isEmpty());
        WriteRunValue(false, exe);
        QVERIFY(!QFile::exists(entry));
        QVERIFY(reports.Reports().isEmpty());
        // The entry is already gone, so this removal fails and is reported with errno ENOENT.
        WriteRunValue(false, exe);
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].operation, QStringLiteral("remove"));
        QCOMPARE(reports.Reports()[0].code, uint(ENOENT));
        QCOMPARE(reports.Reports()[0].content, QStringLiteral("No such file or directory\n\nFile: ") + entry);
    }

    void refusedAutostartWriteIsReported()
    {
        ReportRecorder reports;
        // A folder where the entry's file should be: the write is refused.
        QDir().mkpath(AutostartEntryPath() + "/x");
        WriteRunValue(true, QStringLiteral("/usr/bin/vextrane"));
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].operation, QStringLiteral("QSaveFile::commit"));
        QVERIFY(reports.Reports()[0].code != 0);
        // Removes the folder, so later tests can write the entry.
        QDir(AutostartEntryPath()).removeRecursively();
    }

    // A settings file that cannot be saved is reported once, naming the file, until a save works
    // again; the next failure is reported anew.
    void unwritableSettingsFileIsReportedOnce()
    {
        ReportRecorder reports;
        const QString path = SettingsStore::FilePath();
        QFile::remove(path);
        // A folder at the settings file's path makes every save fail.
        QVERIFY(QDir().mkpath(path + "/x"));
        Settings::WriteFlag(Settings::kPause, true);
        // The second failed save is not reported again.
        Settings::WriteFlag(Settings::kPause, false);
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].operation, QStringLiteral("QSaveFile::commit"));
        QVERIFY(reports.Reports()[0].content.endsWith(QStringLiteral("\n\nFile: ") + path));
        QVERIFY(QDir(path).removeRecursively());
        Settings::WriteFlag(Settings::kPause, true);
        // The save works again, and a success raises no report.
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(Settings::ReadFlag(Settings::kPause), true);
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path + "/x"));
        Settings::WriteFlag(Settings::kPause, false);
        // After a save has worked, the next failure raises a new report.
        QCOMPARE(reports.Reports().size(), 2);
        QVERIFY(QDir(path).removeRecursively());
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
