#include "app/vextraneapp.h"

#include "app/commandline.h"
#include "app/errordialog.h"
#include "app/passworddialog.h"
#include "app/switchsegments.h"
#include "app/translations.h"
#include "app/instancechecker.h"
#include "app/instancelock.h"
#include "app/product.h"
#include "frame/mainframe.h"
#include "platform/filename.h"
#include "res/stringtable.h"
#include "views/vextraneview.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
int g_signalPipe[2] = {-1, -1};

void OnTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP end the program the orderly way, on the GUI thread.
void RouteTerminationSignals(CMainFrame* frame)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, frame);
    QObject::connect(notifier, &QSocketNotifier::activated, frame, [frame] {
        char byte;
        [[maybe_unused]] const ssize_t n = read(g_signalPipe[0], &byte, 1);
        EndReportsUnattended();
        frame->ExitApplication();
    });
    struct sigaction action{};
    action.sa_handler = OnTerminate;
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // The terminal it was started from has closed: nobody is left to ask, the job still ends.
    sigaction(SIGHUP, &action, nullptr);
}

// A file name that is not UTF-8 keeps its bytes (QCoreApplication::arguments() would not).
QStringList DecodedArguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << DecodeFileName(argv[i]);
    return args;
}

// Started through the launcher, which already holds the start-up lock and checked that no
// instance runs, the checker takes that lock over; started directly, it takes the lock itself.
std::unique_ptr<CInstanceChecker> MakeInstanceChecker()
{
    bool handedOver = false;
    const int heldLock = qEnvironmentVariableIntValue(kStartupLockVariable, &handedOver);
    qunsetenv(kStartupLockVariable);
    if (handedOver && heldLock >= 0) {
        fcntl(heldLock, F_SETFD, FD_CLOEXEC);
        return std::make_unique<CInstanceChecker>(QString::fromLatin1(kInstanceIdentity), heldLock);
    }
    return std::make_unique<CInstanceChecker>(QString::fromLatin1(kInstanceIdentity));
}

// The exit status of a start that waited for its job.
int ExitStatusOf(JobEnd end)
{
    switch (end) {
    case JobEnd::Completed: return 0;
    case JobEnd::Failed: return instance::kExitJobFailed;
    case JobEnd::Stuck: return instance::kExitJobStuck;
    case JobEnd::Unknown: break;
    }
    return instance::kExitEndUnknown;
}

void SetUpApplication()
{
    InstallTranslations(QLocale());
    // The window's class is the installed desktop entry's name, so that task bars group the
    // window under the entry (its StartupWMClass) whatever the binary is called.
    QCoreApplication::setApplicationName(QString::fromLatin1(kDesktopFileName));
    QGuiApplication::setApplicationDisplayName(LoadResourceString(IDS_APP_TITLE));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    QApplication::setQuitOnLastWindowClosed(false);
    // Asked for; an unprivileged user is refused, which is not worth a report.
    setpriority(PRIO_PROCESS, 0, -5);
    InstallErrorDialog();
    InstallPasswordDialog();
}
}

int RunVextrane(int argc, char** argv)
{
    // Before anything touches the display or the settings: a second start only forwards.
    // The file named relative to this start's folder, made absolute for whichever instance
    // prints it.
    std::vector<std::string> given = WithAbsoluteFile({argv, argv + argc}, CurrentFolder());
    std::vector<char*> pointers;
    for (std::string& arg : given)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    argc = int(given.size());
    argv = pointers.data();
    std::unique_ptr<CInstanceChecker> checker = MakeInstanceChecker();
    if (!checker->HoldsStartupLock()) {
        instance::SayNoInstanceRule("lock", instance::LockPath(kInstanceIdentity), errno);
        return instance::kExitNoInstanceRule;
    }
    if (checker->FirstInstanceRunning()) {
        QStringList forwarded = DecodedArguments(argc, argv);
        if (const std::string token = ActivationToken(); !token.empty())
            forwarded.insert(1, QString::fromStdString(kActivationOption + token));
        const instance::ForwardResult result = checker->ForwardCommandLine(forwarded);
        if (instance::EndsAfterForward(result))
            return instance::ExitStatusAfterForward(result);
    }
    if (!checker->Listen()) {
        instance::SayNoInstanceRule("socket", instance::SocketPath(kInstanceIdentity), errno);
        return instance::kExitNoInstanceRule;
    }

    // The command line is the program's own, read alike on a first start and when forwarded: Qt
    // takes none of its options out of it (a file may be named "-reverse").
    int qtArgc = 1;
    // The window's instance name, as the class: read by Qt from here at its start.
    if (!qEnvironmentVariableIsSet("RESOURCE_NAME"))
        qputenv("RESOURCE_NAME", kDesktopFileName);
    QApplication app(qtArgc, argv);
    SetUpApplication();
    CMainFrame frame;
    RouteTerminationSignals(&frame);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frame, [&frame](QSessionManager&) {
        EndReportsUnattended();
        frame.ExitApplication();
    });
    // The job of the command line may start printing before the window shows.
    frame.QueueCommandLine(ParseCommandLineArgs(DecodedArguments(argc, argv)));
    frame.ShowAtStart();
    checker->PublishMainWindow(&frame, [&frame](const SwitchTable& switches, const JobEndReply& reply) {
        JobEndCallback onEnd;
        if (reply)
            onEnd = [reply](JobEnd end, const QString& text) { reply(ExitStatusOf(end), text); };
        return frame.OnForwardedCommandLine(switches, onEnd);
    });
    checker.reset();
    return app.exec();
}
