#include "app/instancechecker.h"

#include "app/instancelock.h"
#include "app/instancemessage.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

namespace {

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
            m_socket->abort(); // never hold more than a command line can be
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
    instance::ReleaseStartupLock(std::exchange(m_hStartupLock, -1));
}

QString CInstanceChecker::MappingName() const
{
    return m_identity + QStringLiteral("_CInstanceChecker_MMF");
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
    return RuntimeFolder() + QLatin1Char('/') + m_identity + QStringLiteral(".lock");
}

bool CInstanceChecker::FirstInstanceRunning()
{
    return instance::FirstInstanceAnswers(Local(SocketPath()));
}

bool CInstanceChecker::ForwardCommandLine(const QStringList& args, int timeoutMs)
{
    const bool delivered = instance::Forward(Local(SocketPath()), EncodeForwardPayload(args).toStdString(), timeoutMs);
    instance::ReleaseStartupLock(std::exchange(m_hStartupLock, -1));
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
    instance::ReleaseStartupLock(std::exchange(m_hStartupLock, -1));
    return ok;
}
