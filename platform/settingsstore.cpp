#include "platform/settingsstore.h"

#include "platform/lasterror.h"
#include "platform/reporterror.h"
#include "res/stringtable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStringList>
#include <cctype>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>
#include <variant>

// The file reads like a registry export:
//
//   [Workspace\Options]
//   "Pause"=dword:00000001
//   "PrinterName"="Label \"A\""
//   "InitialFolder"=hex:0a,00,...
namespace {

using Value = std::variant<int32_t, QString, QByteArray>;
using Section = QMap<QString, Value>;
using Sections = QMap<QString, Section>;

std::mutex g_fileMutex;

QString WorkspaceKey()
{
    return QStringLiteral("Workspace");
}

QString SectionKey(const QString& section)
{
    return section.isEmpty() ? WorkspaceKey() : WorkspaceKey() + QLatin1Char('\\') + section;
}

QString Quote(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Reads a quoted text at `pos`; advances past it. False when it is malformed.
bool Unquote(QStringView line, qsizetype& pos, QString& out)
{
    if (pos >= line.size() || line[pos] != u'"')
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (c == u'\\') {
            if (++pos >= line.size())
                return false;
            switch (line[pos].unicode()) {
            case '"': out += u'"'; break;
            case '\\': out += u'\\'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            default: return false;
            }
        } else {
            out += c;
        }
    }
    return false;
}

// "0a,00,ff": two hex digits a byte, a comma between bytes.
std::optional<QByteArray> ParseHexList(QStringView list)
{
    // The form this program writes, read in one go: the window's saved layout is hundreds of
    // bytes and is read at every start.
    bool canonical = (list.size() + 1) % 3 == 0;
    for (qsizetype i = 0; canonical && i < list.size(); ++i) {
        const char16_t c = list[i].unicode();
        canonical = i % 3 == 2 ? c == u',' : (c < 0x80 && std::isxdigit(c));
    }
    if (canonical)
        return QByteArray::fromHex(list.toLatin1());
    // Anything else a hand may have written, byte by byte as before.
    QByteArray bytes;
    if (list.isEmpty())
        return bytes;
    for (QStringView byte : list.split(u',')) {
        bool ok = false;
        const uint b = byte.toUInt(&ok, 16);
        if (!ok || byte.size() != 2)
            return std::nullopt;
        bytes.append(char(b));
    }
    return bytes;
}

// A value's text after "name=": a dword, a hex list or a quoted string; none when malformed.
std::optional<Value> ParseValue(QStringView data)
{
    if (data.startsWith(u"dword:")) {
        bool ok = false;
        const uint value = data.sliced(6).toUInt(&ok, 16);
        if (!ok || data.size() != 14)
            return std::nullopt;
        return Value(int32_t(value));
    }
    if (data.startsWith(u"hex:")) {
        std::optional<QByteArray> value = ParseHexList(data.sliced(4));
        if (!value)
            return std::nullopt;
        return Value(*value);
    }
    qsizetype p = 0;
    QString value;
    if (!Unquote(data, p, value) || p != data.size())
        return std::nullopt;
    return Value(value);
}

// The file's sections. A line whose value is malformed is left out, so that it reads as its
// default while every other value keeps what was stored. None for a file that is not a
// settings file at all: not UTF-8, or a value before any section.
std::optional<Sections> Parse(const QByteArray& bytes)
{
    Sections sections;
    Section* current = nullptr;
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        return std::nullopt; // not UTF-8
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = &sections[line.sliced(1, line.size() - 2).toString()];
            continue;
        }
        if (!current)
            return std::nullopt;
        qsizetype pos = 0;
        QString name;
        if (!Unquote(line, pos, name) || pos >= line.size() || line[pos] != u'=')
            continue;
        if (std::optional<Value> value = ParseValue(line.sliced(pos + 1)))
            current->insert(name, *value);
    }
    return sections;
}

QByteArray Serialize(const Sections& sections)
{
    QString out = QStringLiteral("; Vextrane settings\n");
    for (auto s = sections.begin(); s != sections.end(); ++s) {
        out += QLatin1String("\n[") + s.key() + QLatin1String("]\n");
        for (auto v = s->begin(); v != s->end(); ++v) {
            out += Quote(v.key()) + QLatin1Char('=');
            if (const auto* i = std::get_if<int32_t>(&*v)) {
                out += QStringLiteral("dword:%1").arg(uint32_t(*i), 8, 16, QLatin1Char('0'));
            } else if (const auto* t = std::get_if<QString>(&*v)) {
                out += Quote(*t);
            } else {
                const QByteArray& b = std::get<QByteArray>(*v);
                QStringList hex;
                for (char c : b)
                    hex << QStringLiteral("%1").arg(uint8_t(c), 2, 16, QLatin1Char('0'));
                out += QLatin1String("hex:") + hex.join(QLatin1Char(','));
            }
            out += QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

// The file's sections; a missing or unreadable file gives none. `corrupt` tells a file that
// exists but cannot be parsed.
Sections Load(bool* corrupt = nullptr)
{
    if (corrupt)
        *corrupt = false;
    QFile file(SettingsStore::FilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::optional<Sections> sections = Parse(file.readAll());
    if (!sections) {
        if (corrupt)
            *corrupt = true;
        return {};
    }
    return *sections;
}

// Returns 0, or the errno of a save that failed.
int StoreLocked(const QString& section, const QString& name, const Value& value)
{
    std::lock_guard lock(g_fileMutex);
    bool corrupt = false;
    Sections sections = Load(&corrupt);
    const QString path = SettingsStore::FilePath();
    if (corrupt) {
        // Never lose what the user had: the unreadable file stays beside the new one.
        const QString aside = path + QStringLiteral(".corrupt-")
                              + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
        QFile::rename(path, aside);
    }
    sections[SectionKey(section)].insert(name, value);
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    errno = 0;
    if (file.open(QIODevice::WriteOnly) && file.write(Serialize(sections)) >= 0 && file.commit())
        return 0;
    return errno ? errno : EIO;
}

void Store(const QString& section, const QString& name, const Value& value)
{
    const int failed = StoreLocked(section, name, value);
    // Said once, not at every later setting while the file stays unwritable; and outside the
    // lock, since the report waits for the user.
    static std::atomic<bool> s_told = false;
    if (!failed)
        s_told = false;
    else if (!s_told.exchange(true))
        ReportError(SetLastErrorFromErrno(failed, "QSaveFile::commit"), QStringLiteral("QSaveFile::commit"),
                    FileSubject(SettingsStore::FilePath()));
}

template<typename T>
std::optional<T> Fetch(const QString& section, const QString& name, bool* sectionExists = nullptr)
{
    std::lock_guard lock(g_fileMutex);
    const Sections sections = Load();
    const auto s = sections.constFind(SectionKey(section));
    if (sectionExists)
        *sectionExists = s != sections.constEnd();
    if (s == sections.constEnd())
        return std::nullopt;
    const auto v = s->constFind(name);
    if (v == s->constEnd())
        return std::nullopt;
    if (const T* value = std::get_if<T>(&*v))
        return *value;
    return std::nullopt;
}

}

QString SettingsStore::FilePath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QLatin1Char('/') + LoadResourceString(IDS_REGISTRY_KEY) + QLatin1Char('/')
           + LoadResourceString(IDS_APP_TITLE) + QStringLiteral(".conf");
}

int32_t SettingsStore::ReadInt(const QString& section, const QString& name, int32_t defaultValue)
{
    return Fetch<int32_t>(section, name).value_or(defaultValue);
}

void SettingsStore::WriteInt(const QString& section, const QString& name, int32_t value)
{
    Store(section, name, value);
}

QString SettingsStore::ReadString(const QString& section, const QString& name, const QString& defaultValue)
{
    bool sectionExists = false;
    const std::optional<QString> value = Fetch<QString>(section, name, &sectionExists);
    if (!sectionExists)
        return defaultValue;
    return value.value_or(QString());
}

void SettingsStore::WriteString(const QString& section, const QString& name, const QString& value)
{
    Store(section, name, value);
}

std::optional<QByteArray> SettingsStore::ReadBinary(const QString& section, const QString& name)
{
    std::optional<QByteArray> value = Fetch<QByteArray>(section, name);
    if (value && value->isEmpty())
        return std::nullopt;
    return value;
}

void SettingsStore::WriteBinary(const QString& section, const QString& name, const QByteArray& bytes)
{
    Store(section, name, bytes);
}

namespace Settings {

int32_t Read(const IntSetting& setting)
{
    return SettingsStore::ReadInt(QString::fromLatin1(setting.section), QString::fromLatin1(setting.name), setting.defaultValue);
}

void Write(const IntSetting& setting, int32_t value)
{
    SettingsStore::WriteInt(QString::fromLatin1(setting.section), QString::fromLatin1(setting.name), value);
}

bool ReadFlag(const IntSetting& setting)
{
    return Read(setting) != 0;
}

void WriteFlag(const IntSetting& setting, bool value)
{
    Write(setting, value ? 1 : 0);
}

QString Read(const StringSetting& setting)
{
    return SettingsStore::ReadString(QString::fromLatin1(setting.section), QString::fromLatin1(setting.name),
                                     QString::fromLatin1(setting.defaultValue));
}

void Write(const StringSetting& setting, const QString& value)
{
    SettingsStore::WriteString(QString::fromLatin1(setting.section), QString::fromLatin1(setting.name), value);
}

std::optional<QByteArray> Read(const BinarySetting& setting)
{
    return SettingsStore::ReadBinary(QString::fromLatin1(setting.section), QString::fromLatin1(setting.name));
}

void Write(const BinarySetting& setting, const QByteArray& bytes)
{
    SettingsStore::WriteBinary(QString::fromLatin1(setting.section), QString::fromLatin1(setting.name), bytes);
}

}
