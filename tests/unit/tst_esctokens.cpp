/*
 * Tests the escape-token table and WriteEscCommands, which turns a string of "x" plus
 * two-hex-digit tokens into bytes and hands them one at a time to a write callback. initTestCase
 * builds the table once, before any slot looks it up. The data-driven convert cases pair each
 * command string with the exact bytes it must produce. Further slots check that the input string
 * is lower-cased in place, and that a callback returning false ends the conversion with a false
 * result.
 */
#include "engine/esctokens.h"

#include <QTest>

class TestEscTokens : public QObject {
    Q_OBJECT
private slots:
    // The table has to exist before any slot reads g_escTokenTable or converts, so it is built
    // here, ahead of the first test slot.
    void initTestCase() { BuildEscTokenTable(); }

    void table()
    {
        // One entry for each byte value, x00 through xff.
        QCOMPARE(g_escTokenTable.count, 256);
        QCOMPARE(LookupEscToken("x00"), 0x00);
        QCOMPARE(LookupEscToken("x0a"), 0x0a);
        QCOMPARE(LookupEscToken("xff"), 0xff);
        // The lookup itself does not fold case; the conversion does.
        QCOMPARE(LookupEscToken("x0A"), -1);
        QCOMPARE(LookupEscToken(""), -1);
        // Only an exact three-character token matches: a short token or one with a trailing blank
        // is not found.
        QCOMPARE(LookupEscToken("x1"), -1);
        QCOMPARE(LookupEscToken("x1b "), -1);
    }

    // As the expected bytes show, a trailing piece shorter than a token ("x4") and any piece that
    // is not a token are dropped, and later tokens still convert. A blank shifts the grouping, so
    // "x1b x40" yields only 0x1b. Text with no x prefix, or with a fullwidth x, yields nothing.
    void convert_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QByteArray>("bytes");
        // Expected bytes are written as hex text; fromHex turns "1b2105" into the three bytes
        // 0x1b, 0x21, 0x05.
        static const struct {
            const char* name;
            const char16_t* commands;
            const char* hex;
        } cases[] = {
            {"three-tokens", u"x1bx21x05", "1b2105"},
            {"upper-case", u"X1BX40", "1b40"},
            {"mixed-case", u"x1Bx40", "1b40"},
            {"empty", u"", ""},
            {"trailing-x4", u"x1bx4", "1b"},
            {"blank-shifts-pieces", u"x1b x40", "1b"},
            {"no-x-prefix", u"1b21", ""},
            {"bad-token-skipped", u"xg0x0d", "0d"},
            {"lf-cr-ff", u"x0ax0dx0c", "0a0d0c"},
            {"extremes", u"xffx00", "ff00"},
            {"repeated", u"x1bx1bx1b", "1b1b1b"},
            {"non-ascii", u"x1bхъ0x40", "1b40"},
            {"fullwidth-x", u"\uff581b", ""},
        };
        for (const auto& c : cases)
            QTest::newRow(c.name) << QString::fromUtf16(c.commands) << QByteArray::fromHex(c.hex);
    }

    void convert()
    {
        QFETCH(QString, commands);
        QFETCH(QByteArray, bytes);
        QByteArray written;
        int writes = 0;
        // WriteEscCommands lower-cases the string it is given, so it works on a copy and the
        // fetched row stays as it was.
        QString copy = commands;
        // Writes are counted as well as collected, so an extra or missing call shows up alongside
        // the byte comparison.
        QVERIFY(WriteEscCommands(copy, [&](uint8_t b) {
            written.append(char(b));
            ++writes;
            return true;
        }));
        QCOMPARE(written.toHex(), bytes.toHex());
        QCOMPARE(writes, bytes.size());
    }

    void lowerCasesInPlace()
    {
        QString commands = QStringLiteral("X1Bx4F Ж");
        WriteEscCommands(commands, [](uint8_t) { return true; });
        // Only the token letters change case; the blank and the Cyrillic letter stay as they were.
        QCOMPARE(commands, QStringLiteral("x1bx4f Ж"));
    }

    void failedWriteStops()
    {
        QString commands = QStringLiteral("x01x02x03");
        QByteArray written;
        const bool ok = WriteEscCommands(commands, [&](uint8_t b) {
            if (b == 2)
                return false;
            written.append(char(b));
            return true;
        });
        // The callback refused byte 0x02, so the result is false, 0x03 is never offered, and only
        // 0x01 was recorded.
        QVERIFY(!ok);
        QCOMPARE(written, QByteArray("\x01", 1));
    }
};

QTEST_APPLESS_MAIN(TestEscTokens)
#include "tst_esctokens.moc"
