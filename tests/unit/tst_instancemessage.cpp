#include "app/instancemessage.h"

#include <QTest>

using Switches = QMap<QString, QString>;

namespace {
Switches Sorted(const SwitchTable& table)
{
    Switches sorted;
    for (auto it = table.begin(); it != table.end(); ++it)
        sorted.insert(it.key(), it.value());
    return sorted;
}

QByteArray Utf16(const char16_t* text, qsizetype units)
{
    return QByteArray(reinterpret_cast<const char*>(text), units * 2);
}
}

class TestInstanceMessage : public QObject {
    Q_OBJECT
private slots:
    void argumentListRoundTrip()
    {
        const QStringList args{"/usr/bin/vextrane", "/f", QString::fromUtf16(u"/home/u/Мои метки/标签.prn"), "/pr", "Zebra"};
        const QByteArray framed = FrameForwardMessage(EncodeForwardPayload(args));
        QCOMPARE(framed.size(), 4 + EncodeForwardPayload(args).size());
        const auto switches = DecodeForwardPayload(framed.mid(4));
        QVERIFY(switches);
        QCOMPARE(Sorted(*switches),
                 Switches({{"f", QString::fromUtf16(u"/home/u/Мои метки/标签.prn")}, {"pr", "Zebra"}}));
    }

    void oneStringIsACommandLineText()
    {
        const QByteArray payload = EncodeForwardPayload({"C:\\Vextrane.exe /f \"C:\\a b.prn\" /esc x1b"});
        QCOMPARE(Sorted(*DecodeForwardPayload(payload)), Switches({{"f", "C:\\a b.prn"}, {"esc", "x1b"}}));
    }

    void malformedPayloadsAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("odd-length") << QByteArray("a\0\0", 3) << false;
        QTest::newRow("no-final-nul") << Utf16(u"/f x", 4) << false;
        QTest::newRow("half-nul-at-end") << QByteArray("a\0b", 3) + QByteArray(1, '\0') << false;
        QTest::newRow("over-1-mib") << QByteArray(kMaxForwardPayload + 2, '\0') << false;
        QTest::newRow("exactly-1-mib-of-nuls") << QByteArray(kMaxForwardPayload, '\0') << true;
        QTest::newRow("embedded-nuls") << Utf16(u"a\0\0/f\0x\0", 8) << true;
        QTest::newRow("lone-surrogate") << Utf16(u"v\0/f\0\xd800x\0", 8) << true;
    }

    void malformedPayloadsAreIgnored()
    {
        QFETCH(QByteArray, payload);
        QTEST(DecodeForwardPayload(payload).has_value(), "accepted");
    }
};

QTEST_APPLESS_MAIN(TestInstanceMessage)
#include "tst_instancemessage.moc"
