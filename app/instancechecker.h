#pragma once

#include "app/commandline.h"
#include "app/instancelock.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// Tells a start that waits for its job how the job ended: the start's exit status (0: it
// completed) and why, in words. Empty for a start that does not wait.
using JobEndReply = std::function<void(int status, const QString& text)>;

// One instance per user: a start-up lock held from construction until the main window is
// published or the command line forwarded, and a local socket on which the first instance takes
// later starts' command lines. Both live in the user's runtime folder, for this user only.
class CInstanceChecker {
public:
    // Waits until no other instance holds the start-up lock.
    explicit CInstanceChecker(const QString& identity);
    // Takes over a start-up lock already held (handed over across exec by the launcher).
    CInstanceChecker(const QString& identity, int heldLock);
    virtual ~CInstanceChecker();
    CInstanceChecker(const CInstanceChecker&) = delete;
    CInstanceChecker& operator=(const CInstanceChecker&) = delete;

    virtual QString MappingName() const;

    // Whether a first instance answers on the socket. A socket nobody answers (its instance died)
    // is removed.
    bool FirstInstanceRunning();
    // Sends the command line and waits up to 30 s for the first instance to have handled it.
    // Releases the start-up lock, unless the instance ended meanwhile (NoInstance): this start
    // is then the first one and publishes in its turn.
    instance::ForwardResult ForwardCommandLine(const QStringList& args, int timeoutMs = 30000);
    // Starts taking command lines (handed to `receiver` on this thread, for as long as `owner`
    // lives) and releases the start-up lock. False when the socket could not be made. The
    // receiver answers false when the instance takes nothing more (it is ending). A start that
    // waits for its job keeps its connection until the reply is called or it stops waiting.
    bool PublishMainWindow(QObject* owner, std::function<bool(const SwitchTable&, const JobEndReply&)> receiver);
    bool PublishMainWindow(QObject* owner, std::function<bool(const SwitchTable&)> receiver);
    // Whether the start-up lock is held: without it no single instance can be kept.
    bool HoldsStartupLock() const { return m_hStartupLock >= 0; }
    // Makes the socket before the window exists, so that a start that cannot keep the single
    // instance says so before it takes a job; later starts wait in its backlog until
    // PublishMainWindow. False with errno set when it cannot be made.
    bool Listen();

    QString SocketPath() const;
    QString LockPath() const;
    static QString RuntimeFolder();

private:
    QString m_identity;
    int m_hStartupLock = -1;
    int m_listening = -1;
};
