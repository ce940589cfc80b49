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

// One stored value: its section ("" for the workspace key), its name as stored, and its default.
struct IntSetting {
    const char* section;
    const char* name;
    int32_t defaultValue;
};
struct StringSetting {
    const char* section;
    const char* name;
    const char* defaultValue;
};
struct BinarySetting {
    const char* section;
    const char* name;
};

// Every value the program stores, declared once.
namespace Settings {
inline constexpr char kOptions[] = "Options";
inline constexpr IntSetting kStartHidden{kOptions, "StartHidden", 0};
inline constexpr IntSetting kStartWithWindows{kOptions, "StartWithWindows", 0};
inline constexpr IntSetting kCloseToNotificationArea{kOptions, "CloseToNotificarionArea", 0};
inline constexpr IntSetting kMinimizeToNotificationArea{kOptions, "MinimizeToNotificarionArea", 0};
inline constexpr IntSetting kBalloonNotifications{kOptions, "BalloonNotifications", 0};
inline constexpr IntSetting kWriteLog{kOptions, "WriteLog", 0};
inline constexpr IntSetting kPause{kOptions, "Pause", 0};
inline constexpr StringSetting kPrinterName{kOptions, "PrinterName", "Select printer"};
inline constexpr BinarySetting kInitialFolder{kOptions, "InitialFolder"};
inline constexpr IntSetting kOutlookAnimation{"", "OutlookAnimation", 1};
inline constexpr BinarySetting kMainFrameGeometry{"", "MainFrameGeometry"};
inline constexpr BinarySetting kMainFrameState{"", "MainFrameState"};
inline constexpr IntSetting kStatusBarShown{"", "StatusBarShown", 1};
// The printers the user reaches without a print server: a line "NAME<tab>URI" each.
inline constexpr StringSetting kDirectPrinters{"DirectPrinters", "Printers", ""};

int32_t Read(const IntSetting& setting);
void Write(const IntSetting& setting, int32_t value);
// An option stored as 0 or 1.
bool ReadFlag(const IntSetting& setting);
void WriteFlag(const IntSetting& setting, bool value);
QString Read(const StringSetting& setting);
void Write(const StringSetting& setting, const QString& value);
std::optional<QByteArray> Read(const BinarySetting& setting);
void Write(const BinarySetting& setting, const QByteArray& bytes);
}
