#include "app/instancechecker.h"
#include "app/instancelock.h"
#include "app/instancemessage.h"

#include <QLocalSocket>
#include <QScopeGuard>
#include <atomic>
#include <memory>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "testsupport.h"

#include <QTest>


namespace {
QByteArray Utf16(const char16_t* text, qsizetype units)
{
    return QByteArray(reinterpret_cast<const char*>(text), units * 2);
}

// The payload and the message as the launcher writes them.
QByteArray EncodeForwardPayload(const QStringList& args)
{
    std::vector<std::string> bytes;
    for (const QString& arg : args)
        bytes.push_back(arg.toStdString());
    return QByteArray::fromStdString(instance::EncodeArguments(bytes));
}

QByteArray FrameForwardMessage(const QByteArray& payload)
{
    return QByteArray::fromStdString(instance::FrameMessage(payload.toStdString()));
}

// Sends the pieces with a pause between them, confirms, optionally closes the writing side, and
// returns whether the acknowledgement came.
bool SendInPieces(const QString& socketPath, const QList<QByteArray>& pieces, bool closeWriting)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = socketPath.toLocal8Bit();
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool acknowledged = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                usleep(50 * 1000);
            send(fd, pieces[i].constData(), size_t(pieces[i].size()), MSG_NOSIGNAL);
        }
        char answer = 0;
        // The instance is ready for the whole message and queues it once it is confirmed.
        if (read(fd, &answer, 1) == 1 && answer == instance::kMessageReady) {
            send(fd, &instance::kMessageConfirm, 1, MSG_NOSIGNAL);
            if (closeWriting)
                shutdown(fd, SHUT_WR);
            acknowledged = read(fd, &answer, 1) == 1 && answer == instance::kMessageTaken;
        }
    }
    close(fd);
    return acknowledged;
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

    // A start without arguments sends its program's path alone; the folders of that path are never
    // read as switches (a program under ".../pr Capture/f evil.prn/").
    void programPathAloneIsNoCommandLine()
    {
        const QByteArray payload = EncodeForwardPayload({"/opt/pr Capture/f evil.prn/vextrane"});
        const std::optional<SwitchTable> switches = DecodeForwardPayload(payload);
        QVERIFY(switches);
        QVERIFY(switches->isEmpty());
    }

    void oneStringIsACommandLineText()
    {
        const QString text = QStringLiteral("C:\\Vextrane.exe /f \"C:\\a b.prn\" /esc x1b");
        const QByteArray payload = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) + QByteArray(2, '\0');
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
        QTest::newRow("over-the-limit") << QByteArray(kMaxForwardPayload, 'a') + QByteArray(2, '\0') << false;
        QTest::newRow("exactly-the-limit") << QByteArray(kMaxForwardPayload - 2, 'a') + QByteArray(2, '\0') << true;
        QTest::newRow("embedded-nuls") << Utf16(u"a\0\0/f\0x\0", 8) << true;
        QTest::newRow("lone-surrogate") << Utf16(u"v\0/f\0\xd800x\0", 8) << true;
    }

    void malformedPayloadsAreIgnored()
    {
        QFETCH(QByteArray, payload);
        QTEST(DecodeForwardPayload(payload).has_value(), "accepted");
    }

    // The receiving side: bad messages are dropped without harm and later ones still served.
    void serverKeepsServingAfterBadMessages()
    {
        QObject owner;
        QList<Switches> received;
        {
            CInstanceChecker checker(QString::fromLatin1(kInstanceIdentity));
            QVERIFY(!checker.FirstInstanceRunning());
            QVERIFY(checker.PublishMainWindow(&owner, [&](const SwitchTable& s) {
                received.append(Sorted(s));
                return true;
            }));
        }
        CInstanceChecker paths(QString::fromLatin1(kInstanceIdentity));
        const QString socket = paths.SocketPath();
        const QList<QByteArray> bad{
            QByteArray("\xff\xff\xff\x7f", 4) + QByteArray(64, 'x'), // claims 2 GiB
            FrameForwardMessage(QByteArray("abc", 3)),                // odd length
            FrameForwardMessage(Utf16(u"/f x", 4)),                   // no final NUL
        };
        for (const QByteArray& message : bad) {
            QLocalSocket client;
            client.connectToServer(socket);
            QVERIFY(client.waitForConnected(2000));
            client.write(message);
            client.flush();
            // Refused at once, so that the sender need not wait.
            QTRY_VERIFY(client.bytesAvailable() > 0);
            QCOMPARE(client.readAll(), QByteArray(1, instance::kMessageRefused));
        }
        QVERIFY(received.isEmpty());
        std::atomic<bool> delivered{false};
        std::thread sender([&] {
            delivered = instance::Forward(socket.toStdString(), instance::EncodeArguments({"vextrane", "/f", "/tmp/good.prn"}), 5000)
                        == instance::ForwardResult::Taken;
        });
        QTRY_VERIFY(delivered.load());
        sender.join();
        QCOMPARE(received, QList<Switches>({Switches{{"f", "/tmp/good.prn"}}}));

        // However the message arrives, it is taken once and answered.
        const QByteArray good = FrameForwardMessage(Utf16(u"vextrane\0/f\0/tmp/late.prn\0", 26));
        const QList<QPair<QList<QByteArray>, bool>> shapes{
            {{good.left(3), good.mid(3, 9), good.mid(12)}, false}, // in pieces, the length split
            {{good}, true},                                       // then the writing side closed
        };
        for (const auto& [pieces, closeWriting] : shapes) {
            received.clear();
            std::atomic<bool> answered{false};
            std::thread slow([&, pieces = pieces, closeWriting = closeWriting] {
                answered = SendInPieces(socket, pieces, closeWriting);
            });
            QTRY_VERIFY(answered.load());
            slow.join();
            QCOMPARE(received, QList<Switches>({Switches{{"f", "/tmp/late.prn"}}}));
        }
    }

    // A start that gave up on an instance that did not answer in time has said "not taken": the
    // instance, answering later, must not queue its message.
    void withdrawnMessageIsNeverQueued()
    {
        QObject owner;
        QList<Switches> received;
        {
            CInstanceChecker checker(QString::fromLatin1(kInstanceIdentity));
            QVERIFY(checker.PublishMainWindow(&owner, [&](const SwitchTable& s) {
                received.append(Sorted(s));
                return true;
            }));
        }
        CInstanceChecker paths(QString::fromLatin1(kInstanceIdentity));
        const std::string socket = paths.SocketPath().toStdString();
        // On this thread the instance cannot answer: it is frozen while the start waits.
        QCOMPARE(instance::Forward(socket, instance::EncodeArguments({"vextrane", "/f", "/tmp/once.prn"}), 500),
                 instance::ForwardResult::NotTaken);
        QTest::qWait(500);
        QVERIFY(received.isEmpty());
        // Confirmed in time, it is queued once.
        std::atomic<int> result{-1};
        std::thread sender([&] {
            result = int(instance::Forward(socket, instance::EncodeArguments({"vextrane", "/f", "/tmp/once.prn"}), 5000));
        });
        QTRY_COMPARE(result.load(), int(instance::ForwardResult::Taken));
        sender.join();
        QCOMPARE(received, QList<Switches>({Switches{{"f", "/tmp/once.prn"}}}));
    }

    // An instance that is ending takes nothing: the sender waits until it has gone and is then
    // told to be the first instance itself, rather than lose its command line.
    void endingInstanceHandsOver()
    {
        auto owner = std::make_unique<QObject>();
        int offered = 0;
        {
            CInstanceChecker checker(QString::fromLatin1(kInstanceIdentity));
            QVERIFY(checker.PublishMainWindow(owner.get(), [&](const SwitchTable&) {
                ++offered;
                return false;
            }));
        }
        CInstanceChecker paths(QString::fromLatin1(kInstanceIdentity));
        std::atomic<int> result{-1};
        std::thread sender([&] {
            result = int(instance::Forward(paths.SocketPath().toStdString(), instance::EncodeArguments({"vextrane", "/f", "/tmp/late.prn"}), 10000));
        });
        // A failed check returns early: the server goes, so the sender ends and can be joined.
        const auto joinSender = qScopeGuard([&] {
            owner.reset();
            sender.join();
        });
        QTRY_VERIFY(offered >= 2); // asked again while the instance is still there
        QCOMPARE(result.load(), -1);
        owner.reset();
        QTRY_COMPARE(result.load(), int(instance::ForwardResult::NoInstance));

        // A command line longer than any instance takes is not sent at all.
        QCOMPARE(instance::Forward(paths.SocketPath().toStdString(), std::string(kMaxForwardPayload + 2, 'a'), 1000),
                 instance::ForwardResult::NotTaken);
    }
};

QTEST_GUILESS_MAIN(TestInstanceMessage)
#include "tst_instancemessage.moc"
