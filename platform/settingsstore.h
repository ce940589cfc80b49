#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The program's per-user settings: a file under $XDG_CONFIG_HOME/<registry key name>/ that keeps
// the hierarchy of the program's key (the workspace key and its sections), the value names and
// the three value types. Every operation reads or writes the file once; nothing is cached.
// Writes are atomic. A file that cannot be parsed reads as empty and is kept aside, under a
// ".corrupt" name, before the next write replaces it.
class SettingsStore {
public:
    enum class Type { Int, String, Binary };

    // section: "Options", or "" for the workspace key itself.
    static int32_t ReadInt(const QString& section, const QString& name, int32_t defaultValue);
    static void WriteInt(const QString& section, const QString& name, int32_t value);
    // The default only when the section is missing; an existing section without the value (or
    // with a value of another type) gives the empty string.
    static QString ReadString(const QString& section, const QString& name, const QString& defaultValue);
    static void WriteString(const QString& section, const QString& name, const QString& value);
    // Only a binary value of at least one byte.
    static std::optional<QByteArray> ReadBinary(const QString& section, const QString& name);
    static void WriteBinary(const QString& section, const QString& name, const QByteArray& bytes);

    // The settings file.
    static QString FilePath();
};

// Option names as stored.
namespace Settings {
inline constexpr char kOptions[] = "Options";
inline constexpr char kStartHidden[] = "StartHidden";
inline constexpr char kStartWithWindows[] = "StartWithWindows";
inline constexpr char kCloseToNotificationArea[] = "CloseToNotificarionArea";
inline constexpr char kMinimizeToNotificationArea[] = "MinimizeToNotificarionArea";
inline constexpr char kBalloonNotifications[] = "BalloonNotifications";
inline constexpr char kWriteLog[] = "WriteLog";
inline constexpr char kPrinterName[] = "PrinterName";
inline constexpr char kPause[] = "Pause";
inline constexpr char kInitialFolder[] = "InitialFolder";
inline constexpr char kOutlookAnimation[] = "OutlookAnimation";
}
