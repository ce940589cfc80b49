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
        QVERIFY(SettingsStore::FilePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Kestrelworks/"));
        for (const IntSetting& flag : {Settings::kStartHidden, Settings::kStartWithWindows, Settings::kCloseToNotificationArea,
                                       Settings::kMinimizeToNotificationArea, Settings::kBalloonNotifications,
                                       Settings::kWriteLog, Settings::kPause})
            QCOMPARE(Settings::Read(flag), 0);
        QCOMPARE(Settings::Read(Settings::kOutlookAnimation), 1);
        QCOMPARE(Settings::Read(Settings::kPrinterName), QStringLiteral("Select printer"));
        QCOMPARE(Settings::Read(Settings::kInitialFolder), std::nullopt);
        QVERIFY(!QFile::exists(SettingsStore::FilePath()));
    }

    void roundTrip()
    {
        const QString text = QString::fromUtf16(u"Label \"A\" \\ back\nslash Принтер 标签 =;[x]");
        QByteArray binary;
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
        Settings::Write(Settings::kWriteLog, !set);
        QCOMPARE(Settings::Read(Settings::kWriteLog), 0);
    }

    // Byte lists as this program writes them, as a hand may write them, and broken ones (the
    // whole file then reads as empty: the section's other value is gone too).
    void binaryValuesAsWritten_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::newRow("written") << QByteArray("00,7f,80,ff") << QByteArray("\x00\x7f\x80\xff", 4) << true;
        QTest::newRow("upper case") << QByteArray("0A,Ff") << QByteArray("\x0a\xff") << true;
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
        WriteFile(path, "[Workspace\\Options]\n\"Pause\"=dword:00000001\n\"Bin\"=hex:" + list + "\n");
        QCOMPARE(SettingsStore::ReadBinary(kOptions, "Bin"), readable ? std::optional(bytes) : std::nullopt);
        QCOMPARE(Settings::Read(Settings::kPause), readable ? 1 : 0);
    }

    void corruptFileIsKeptAside()
    {
        const QString path = SettingsStore::FilePath();
        QDir().mkpath(QFileInfo(path).path());
        const QByteArray garbage("[Workspace\\Options]\n\"Pause\"=dword:zz\n");
        WriteFile(path, garbage);
        QCOMPARE(Settings::Read(Settings::kPause), 0);
        QCOMPARE(Settings::Read(Settings::kPrinterName), QStringLiteral("Select printer"));
        Settings::Write(Settings::kPause, 1);
        QCOMPARE(Settings::Read(Settings::kPause), 1);
        const QStringList aside = QDir(QFileInfo(path).path()).entryList({"Vextrane.conf.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(ReadFileBytes(QFileInfo(path).path() + "/" + aside[0]), garbage);
    }

    void autostartEntry()
    {
        ReportRecorder reports;
        const QString entry = AutostartEntryPath();
        QCOMPARE(entry, qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/Vextrane.desktop");
        const QString exe = QStringLiteral("/opt/My Apps/vextrane");
        // On, then off twice: the second removal finds nothing and says so.
        WriteRunValue(true, exe);
        QVERIFY(ReadFileBytes(entry).contains("\nExec=\"/opt/My Apps/vextrane\"\n"));
        QVERIFY(ReadFileBytes(entry).startsWith("[Desktop Entry]\n"));
        QVERIFY(reports.Reports().isEmpty());
        WriteRunValue(false, exe);
        QVERIFY(!QFile::exists(entry));
        QVERIFY(reports.Reports().isEmpty());
        WriteRunValue(false, exe);
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].operation, QStringLiteral("CRegKey::DeleteValue"));
        QCOMPARE(reports.Reports()[0].code, uint(ENOENT));
    }

    void refusedAutostartWriteIsReported()
    {
        ReportRecorder reports;
        // A folder where the entry's file should be: the write is refused.
        QDir().mkpath(AutostartEntryPath() + "/x");
        WriteRunValue(true, QStringLiteral("/usr/bin/vextrane"));
        QCOMPARE(reports.Reports().size(), 1);
        QCOMPARE(reports.Reports()[0].operation, QStringLiteral("CRegKey::SetStringValue"));
        QVERIFY(reports.Reports()[0].code != 0);
        QDir(AutostartEntryPath()).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
