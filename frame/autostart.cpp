/*
 * Builds the path of the login start entry from the XDG config folder and the application title,
 * and writes or deletes that .desktop file. Writing goes through QSaveFile, so a failed write
 * leaves any earlier entry as it was. A failed deletion or write is passed to ReportError, with
 * errno turned into the last error.
 */
#include "frame/autostart.h"

#include "platform/lasterror.h"
#include "platform/reporterror.h"
#include "res/stringtable.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>

namespace {
QString ConfigHome()
{
    // A relative or empty XDG_CONFIG_HOME is ignored, as the XDG base directory rules require, and
    // ~/.config is used instead.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.isEmpty() && QDir::isAbsolutePath(config))
        return config;
    return QDir::homePath() + QStringLiteral("/.config");
}

// A path as one Exec argument: quoted, with the characters the desktop entry format reserves
// inside quotes escaped.
QString ExecArgument(const QString& path)
{
    QString escaped;
    for (QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped.replace(QLatin1Char('%'), QLatin1String("%%"));
    // Backslashes are doubled again for the string escaping the desktop entry format applies
    // before it unquotes: a\b becomes a\\b in the loop and a\\\\b here. A % is doubled so that it
    // is not read as a field code.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
}

QString AutostartEntryPath()
{
    return ConfigHome() + QStringLiteral("/autostart/") + LoadResourceString(IDS_APP_TITLE) + QStringLiteral(".desktop");
}

void WriteRunValue(bool enabled, const QString& executable)
{
    const QString path = AutostartEntryPath();
    // A folder that cannot be made ends the call without a report, whether the entry is being
    // written or deleted.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return;
    if (!enabled) {
        const QByteArray name = QFile::encodeName(path);
        if (std::remove(name.constData()) != 0)
            ReportError(SetLastErrorFromErrno(errno), QStringLiteral("remove"), FileSubject(path));
        return;
    }
    const QString title = LoadResourceString(IDS_APP_TITLE);
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(title, ExecArgument(executable));
    QSaveFile file(path);
    // Cleared so that a failure which sets no errno is reported as EIO.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit()) {
        const int err = errno ? errno : EIO;
        ReportError(SetLastErrorFromErrno(err), QStringLiteral("QSaveFile::commit"), FileSubject(path));
    }
}
