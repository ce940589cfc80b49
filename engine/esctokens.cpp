#include "engine/esctokens.h"

#include <cstdio>
#include <cstring>

EscTokenTable g_escTokenTable;

void BuildEscTokenTable()
{
    if (g_escTokenTable.count == 256)
        return;
    for (int i = 0; i < 256; ++i) {
        char key[4];
        std::snprintf(key, sizeof key, "x%02x", i);
        g_escTokenTable.keys.emplace_back(key);
        g_escTokenTable.values.push_back(uint8_t(i));
        ++g_escTokenTable.count;
    }
}

int LookupEscToken(const char* narrow)
{
    for (int32_t i = 0; i < g_escTokenTable.count; ++i) {
        if (std::strcmp(g_escTokenTable.keys[i].c_str(), narrow) == 0)
            return g_escTokenTable.values[i];
    }
    return -1;
}

bool WriteEscCommands(QString& commands, const std::function<bool(uint8_t)>& writeByte)
{
    if (commands.isEmpty())
        return true;
    for (QChar& c : commands) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    // A piece is at most three characters, so it lives on the stack: no allocation per piece.
    const qsizetype length = commands.size();
    for (qsizetype offset = 0; offset <= length; offset += 3) {
        char narrow[4] = {};
        int n = 0;
        // Anything outside ASCII maps to a byte that matches no token.
        for (QChar c : QStringView(commands).mid(offset, 3))
            narrow[n++] = c.unicode() < 0x80 && c.unicode() != 0 ? char(c.unicode()) : '?';
        const int byte = LookupEscToken(narrow);
        if (byte >= 0 && !writeByte(uint8_t(byte)))
            return false;
    }
    return true;
}
