#include "app/instancechecker.h"

#include "app/instancemessage.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Connects to the socket; -1 with errno when nobody listens.
int Connect(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        const int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Takes one framed message from a connection and answers it once it is handled.
class ForwardConnection : public QObject {
public:
    ForwardConnection(QLocalSocket* socket, std::function<void(const SwitchTable&)> receiver)
        : QObject(socket)
        , m_socket(socket)
        , m_receiver(std::move(receiver))
    {
        connect(socket, &QLocalSocket::readyRead, this, &ForwardConnection::Read);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        Read();
    }

private:
    void Read()
    {
        m_buffer += m_socket->readAll();
        if (m_buffer.size() < 4)
            return;
        const quint32 length = qFromLittleEndian<quint32>(m_buffer.constData());
        if (length > kMaxForwardPayload) {
            m_socket->abort(); // never read what is not ours to hold
            return;
        }
        if (quint32(m_buffer.size() - 4) < length)
            return;
        const std::optional<SwitchTable> switches = DecodeForwardPayload(m_buffer.mid(4, length));
        if (switches && m_receiver)
            m_receiver(*switches);
        m_socket->write("\1", 1);
        m_socket->flush();
        m_socket->disconnectFromServer();
    }

    QLocalSocket* m_socket;
    std::function<void(const SwitchTable&)> m_receiver;
    QByteArray m_buffer;
};

}

CInstanceChecker::CInstanceChecker(const QString& identity)
    : m_identity(identity)
{
    const QByteArray lock = QFile::encodeName(LockPath());
    m_hStartupLock = open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_hStartupLock >= 0) {
        while (flock(m_hStartupLock, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

CInstanceChecker::~CInstanceChecker()
{
    ReleaseStartupLock();
}

QString CInstanceChecker::MappingName() const
{
    return m_identity + QStringLiteral("_CInstanceChecker_MMF");
}

QString CInstanceChecker::RuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir(runtime).exists())
        return runtime;
    const QString folder = QStringLiteral("/tmp/vextrane-%1").arg(getuid());
    const QByteArray name = QFile::encodeName(folder);
    mkdir(name.constData(), 0700);
    // Only a folder of our own, closed to others, may hold the socket.
    struct stat st{};
    if (lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
        if ((st.st_mode & 077) != 0)
            chmod(name.constData(), 0700);
        return folder;
    }
    return QDir::homePath();
}

QString CInstanceChecker::SocketPath() const
{
    return RuntimeFolder() + QLatin1Char('/') + MappingName();
}

QString CInstanceChecker::LockPath() const
{
    return RuntimeFolder() + QLatin1Char('/') + m_identity + QStringLiteral(".lock");
}

void CInstanceChecker::ReleaseStartupLock()
{
    if (m_hStartupLock >= 0) {
        flock(m_hStartupLock, LOCK_UN);
        close(m_hStartupLock);
        m_hStartupLock = -1;
    }
}

bool CInstanceChecker::FirstInstanceRunning()
{
    const int fd = Connect(SocketPath());
    if (fd >= 0) {
        close(fd);
        return true;
    }
    // We hold the start-up lock, so nobody is publishing: a socket that refuses is stale.
    if (errno == ECONNREFUSED)
        QFile::remove(SocketPath());
    return false;
}

bool CInstanceChecker::ForwardCommandLine(const QStringList& args, int timeoutMs)
{
    const int fd = Connect(SocketPath());
    bool delivered = false;
    if (fd >= 0) {
        if (WriteAll(fd, FrameForwardMessage(EncodeForwardPayload(args)))) {
            pollfd p{fd, POLLIN, 0};
            char ack = 0;
            int ready;
            do
                ready = poll(&p, 1, timeoutMs);
            while (ready < 0 && errno == EINTR);
            delivered = ready > 0 && read(fd, &ack, 1) == 1 && ack == 1;
        }
        close(fd);
    }
    ReleaseStartupLock();
    return delivered;
}

bool CInstanceChecker::PublishMainWindow(QObject* owner, std::function<void(const SwitchTable&)> receiver)
{
    const QString path = SocketPath();
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(owner);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const bool ok = server->listen(path);
    if (ok) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QObject::connect(server, &QLocalServer::newConnection, server, [server, receiver] {
            while (QLocalSocket* socket = server->nextPendingConnection())
                new ForwardConnection(socket, receiver);
        });
    } else {
        delete server;
    }
    ReleaseStartupLock();
    return ok;
}
