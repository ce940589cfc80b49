#include "app/instancechecker.h"

#include "app/instancelock.h"
#include "app/instancemessage.h"
#include "platform/filename.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Receiver = std::function<bool(const SwitchTable&, const JobEndReply&)>;

// Takes one framed message from a later start, answers "ready", and queues it once the sender
// confirms; a sender that withdrew, or does not confirm in time, leaves nothing queued.
class ForwardConnection : public QObject {
public:
    // `released` is called once, when the connection no longer counts against the server's
    // limit: it ended, or it only waits for its job's end.
    ForwardConnection(int fd, const Receiver& receiver, std::function<void()> released, QObject* parent)
        : QObject(parent)
        , m_fd(fd)
        , m_notifier(fd, QSocketNotifier::Read)
        , m_receiver(receiver)
        , m_released(std::move(released))
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &ForwardConnection::Read);
        // A start that connects and sends nothing (or hangs half-way) is not waited for.
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, &ForwardConnection::Finish);
        m_deadline.start(instance::kIdleConnectionMs);
    }

    ~ForwardConnection() override
    {
        close(m_fd);
        Release();
    }

private:
    enum class Got { More, Ended, TooMuch };

    // Appends what has come, up to limit bytes in all.
    Got Receive(qsizetype limit)
    {
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(m_fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return Got::More;
            if (n <= 0)
                return Got::Ended;
            if (m_buffer.size() + n > limit)
                return Got::TooMuch;
            m_buffer.append(chunk, n);
        }
    }

    void Read()
    {
        if (m_waiting)
            return ReadWhileWaiting();
        if (m_switches)
            return ReadConfirmation();
        // Never hold more than a command line can be.
        const qsizetype had = m_buffer.size();
        const Got got = Receive(4 + qsizetype(kMaxForwardPayload) + 1);
        if (got == Got::TooMuch)
            return Answer(instance::kMessageRefused);
        if (m_buffer.size() > had)
            m_deadline.start(instance::kIdleConnectionMs);
        const quint32 length = m_buffer.size() >= 4 ? qFromLittleEndian<quint32>(m_buffer.constData()) : 0;
        if (length > kMaxForwardPayload)
            return Answer(instance::kMessageRefused);
        if (m_buffer.size() < 4 || quint32(m_buffer.size() - 4) < length) {
            // A sender that stopped short gets no answer.
            if (got == Got::Ended)
                Finish();
            return;
        }
        m_switches = DecodeForwardPayload(m_buffer.mid(4, length), &m_waits);
        if (!m_switches)
            return Answer(instance::kMessageRefused);
        m_buffer.remove(0, 4 + length);
        const char ready = instance::kMessageReady;
        if (send(m_fd, &ready, 1, MSG_NOSIGNAL) != 1)
            return Finish();
        m_deadline.start(instance::kConfirmTimeoutMs);
        if (!m_buffer.isEmpty() || got == Got::Ended)
            ReadConfirmation();
    }

    void ReadConfirmation()
    {
        const Got got = Receive(1);
        if (m_buffer.isEmpty()) {
            // Closed unconfirmed: the sender gave up, and has told its caller so.
            if (got != Got::More)
                Finish();
            return;
        }
        m_deadline.stop();
        if (got == Got::TooMuch || m_buffer.front() != instance::kMessageConfirm)
            return Finish();
        // The receiver may wait in an event loop of its own.
        m_notifier.setEnabled(false);
        // Not taken: the instance is ending. No answer tells the sender to wait and take over.
        JobEndReply reply;
        if (m_waits) {
            reply = [connection = QPointer<ForwardConnection>(this)](int status, const QString& text) {
                if (connection)
                    connection->Reply(status, text);
            };
        }
        if (!m_receiver || !m_receiver(*m_switches, reply))
            return Finish();
        if (!m_waits)
            return Answer(instance::kMessageTaken);
        const char taken = instance::kMessageTaken;
        if (send(m_fd, &taken, 1, MSG_NOSIGNAL) != 1)
            return Finish();
        if (m_replied)
            return SendEnd();
        // The job's end may be far off: the connection is not idle, and takes no place of a start
        // that forwards.
        m_waiting = true;
        m_buffer.clear();
        Release();
        m_notifier.setEnabled(true);
    }

    // A waiting start sends nothing more; what comes is its end (it stopped waiting).
    void ReadWhileWaiting()
    {
        m_buffer.clear();
        if (Receive(1) != Got::More || !m_buffer.isEmpty())
            Finish();
    }

    void Reply(int status, const QString& text)
    {
        if (m_replied)
            return;
        m_replied = true;
        m_end = char(status) + text.toUtf8();
        // Before "taken" is sent, the end follows it.
        if (m_waiting)
            SendEnd();
    }

    void SendEnd()
    {
        // A few hundred bytes into an empty socket buffer: one send takes them.
        send(m_fd, m_end.constData(), size_t(m_end.size()), MSG_NOSIGNAL);
        Finish();
    }

    void Release()
    {
        if (m_released)
            std::exchange(m_released, {})();
    }

    void Answer(char byte)
    {
        send(m_fd, &byte, 1, MSG_NOSIGNAL);
        Finish();
    }

    void Finish()
    {
        m_notifier.setEnabled(false);
        m_deadline.stop();
        deleteLater();
    }

    int m_fd;
    QSocketNotifier m_notifier;
    Receiver m_receiver;
    QByteArray m_buffer;
    std::optional<SwitchTable> m_switches;
    QTimer m_deadline;
    std::function<void()> m_released;
    bool m_waits = false;
    bool m_waiting = false;
    bool m_replied = false;
    QByteArray m_end;
};

// The first instance's listening socket; removed again when its owner goes.
class ForwardServer : public QObject {
public:
    ForwardServer(int fd, std::string path, Receiver receiver, QObject* owner)
        : QObject(owner)
        , m_fd(fd)
        , m_path(std::move(path))
        , m_notifier(fd, QSocketNotifier::Read)
        , m_receiver(std::move(receiver))
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &ForwardServer::Accept);
    }

    ~ForwardServer() override
    {
        // While the counter they report to is still there.
        qDeleteAll(findChildren<ForwardConnection*>(Qt::FindDirectChildrenOnly));
        close(m_fd);
        unlink(m_path.c_str());
    }

private:
    void Accept()
    {
        for (;;) {
            // The rest wait in the backlog until a connection is done.
            if (m_connections >= instance::kMaxConnections) {
                m_notifier.setEnabled(false);
                return;
            }
            const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                ++m_connections;
                new ForwardConnection(fd, m_receiver, [this] {
                    --m_connections;
                    m_notifier.setEnabled(true);
                }, this);
                continue;
            }
            if (errno == EINTR)
                continue;
            if (errno == EMFILE || errno == ENFILE) {
                // Out of descriptors: the waiting start stays queued; try again shortly rather
                // than spin on the ready socket.
                m_notifier.setEnabled(false);
                QTimer::singleShot(100, this, [this] { m_notifier.setEnabled(true); });
            }
            return;
        }
    }

    int m_fd;
    std::string m_path;
    QSocketNotifier m_notifier;
    Receiver m_receiver;
    int m_connections = 0;
};

std::string Local(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}

CInstanceChecker::CInstanceChecker(const QString& identity)
    : m_identity(identity)
    , m_hStartupLock(instance::AcquireStartupLock(Local(LockPath())))
{
}

CInstanceChecker::CInstanceChecker(const QString& identity, int heldLock)
    : m_identity(identity)
    , m_hStartupLock(heldLock)
{
}

CInstanceChecker::~CInstanceChecker()
{
    if (m_listening >= 0) {
        close(m_listening);
        unlink(Local(SocketPath()).c_str());
    }
    instance::ReleaseStartupLock(std::exchange(m_hStartupLock, -1));
}

QString CInstanceChecker::MappingName() const
{
    return QString::fromStdString(instance::MappingName(m_identity.toStdString()));
}

QString CInstanceChecker::RuntimeFolder()
{
    return QFile::decodeName(QByteArray::fromStdString(instance::RuntimeFolder()));
}

QString CInstanceChecker::SocketPath() const
{
    return RuntimeFolder() + QLatin1Char('/') + MappingName();
}

QString CInstanceChecker::LockPath() const
{
    return QFile::decodeName(QByteArray::fromStdString(instance::LockPath(m_identity.toStdString())));
}

bool CInstanceChecker::FirstInstanceRunning()
{
    return instance::FirstInstanceAnswers(Local(SocketPath()));
}

instance::ForwardResult CInstanceChecker::ForwardCommandLine(const QStringList& args, int timeoutMs)
{
    std::vector<std::string> bytes;
    for (const QString& arg : args)
        bytes.push_back(EncodeFileName(arg).toStdString());
    const instance::ForwardResult result =
        instance::Forward(Local(SocketPath()), instance::EncodeArguments(bytes), timeoutMs);
    // A start that becomes the first instance keeps the lock until it has published.
    if (result != instance::ForwardResult::NoInstance)
        instance::ReleaseStartupLock(std::exchange(m_hStartupLock, -1));
    return result;
}

bool CInstanceChecker::Listen()
{
    if (m_listening < 0)
        m_listening = instance::Listen(Local(SocketPath()));
    return m_listening >= 0;
}

bool CInstanceChecker::PublishMainWindow(QObject* owner, std::function<bool(const SwitchTable&)> receiver)
{
    return PublishMainWindow(owner, [receiver = std::move(receiver)](const SwitchTable& switches, const JobEndReply&) {
        return receiver(switches);
    });
}

bool CInstanceChecker::PublishMainWindow(QObject* owner, std::function<bool(const SwitchTable&, const JobEndReply&)> receiver)
{
    const std::string path = Local(SocketPath());
    Listen();
    const int fd = std::exchange(m_listening, -1);
    if (fd >= 0)
        new ForwardServer(fd, path, std::move(receiver), owner);
    instance::ReleaseStartupLock(std::exchange(m_hStartupLock, -1));
    return fd >= 0;
}
