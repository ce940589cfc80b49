#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Token text ("x00" to "xff") -> byte, in ascending order; filled once before any job runs.
struct EscTokenTable {
    std::vector<std::string> keys;
    std::vector<uint8_t> values;
    int32_t count = 0;
};

extern EscTokenTable g_escTokenTable;

void BuildEscTokenTable();

// The byte of a token, or -1 when the narrow text is not one of the 256 tokens.
int LookupEscToken(const char* narrow);

// Lower-cases the command string in place and writes the byte of each three-character piece that
// is a token, in order, one write per byte. Returns false as soon as a write fails.
bool WriteEscCommands(QString& commands, const std::function<bool(uint8_t)>& writeByte);
