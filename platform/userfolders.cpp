#include "platform/userfolders.h"

#include "platform/programfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString UserDataFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is invalid by the XDG rules and is ignored.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString InstalledHelpPage()
{
    const QString folder = QFileInfo(ProgramFilePath()).path();
    const QString relative = QStringLiteral("vextrane/help/index.html");
    for (const QString& candidate : {folder + QStringLiteral("/help/index.html"), folder + QStringLiteral("/../share/") + relative}) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
}

QString ProgramFilePath()
{
    const QFileInfo self(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    // The log and the autostart entry belong to the command people know, however it was started.
    if (self.fileName() == QLatin1String(kProgramFileName))
        return self.path() + QLatin1Char('/') + QLatin1String(kLauncherFileName);
    return self.filePath();
}
