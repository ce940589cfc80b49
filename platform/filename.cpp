/*
 * Converts file names between raw bytes and UTF-16 so that any byte string survives the round
 * trip: valid UTF-8 is decoded normally, and each byte outside valid UTF-8 becomes one unit
 * U+DC80..U+DCFF. FileNameFromBytes decodes with DecodeOne, and FileNameToBytes turns those units
 * back into their bytes, so bytes to name to bytes returns the input unchanged.
 */
#include "platform/filename.h"

#include <cstdint>
#include <utility>

namespace {
// A stray byte b becomes kEscapeBase + b; only bytes 0x80..0xFF can stray, since DecodeOne accepts
// every byte below 0x80 as one code point.
constexpr char16_t kEscapeBase = 0xDC00;

// The code point of the well-formed UTF-8 sequence at s[i] and its length, or length 0.
std::pair<char32_t, size_t> DecodeOne(std::string_view s, size_t i)
{
    const auto byte = [&](size_t k) { return uint8_t(s[k]); };
    const uint8_t b0 = byte(i);
    if (b0 < 0x80)
        return {b0, 1};
    // Leads 0xC0, 0xC1 and 0xF5..0xFF, and continuation bytes met as leads, give extra 0. Refusing
    // 0xC0 and 0xC1 already excludes two-byte overlongs, so the overlong test below checks only
    // three and four bytes.
    const size_t extra = b0 >= 0xC2 && b0 < 0xE0 ? 1 : b0 >= 0xE0 && b0 < 0xF0 ? 2 : b0 >= 0xF0 && b0 < 0xF5 ? 3 : 0;
    if (extra == 0 || i + extra >= s.size())
        return {0, 0};
    char32_t cp = b0 & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0, 0};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
        return {0, 0};
    return {cp, extra + 1};
}
}

std::u16string FileNameFromBytes(std::string_view bytes)
{
    std::u16string name;
    name.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto [cp, length] = DecodeOne(bytes, i);
        if (length == 0) {
            name.push_back(char16_t(kEscapeBase + uint8_t(bytes[i])));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // For example, U+1F600 minus 0x10000 is 0xF600, which gives the high unit D83D and
            // then the low unit DE00.
            name.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            name.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            name.push_back(char16_t(cp));
        }
        i += length;
    }
    return name;
}

std::string FileNameToBytes(std::u16string_view name)
{
    std::string bytes;
    bytes.reserve(name.size());
    const auto put = [&](char32_t cp) {
        if (cp < 0x80) {
            bytes.push_back(char(cp));
        } else if (cp < 0x800) {
            bytes.push_back(char(0xC0 | (cp >> 6)));
            bytes.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            bytes.push_back(char(0xE0 | (cp >> 12)));
            bytes.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            bytes.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            bytes.push_back(char(0xF0 | (cp >> 18)));
            bytes.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            bytes.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            bytes.push_back(char(0x80 | (cp & 0x3F)));
        }
    };
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        // The pair test comes first, so a high surrogate followed by a unit in U+DC80..U+DCFF
        // joins it as one pair rather than yielding an escaped byte.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000) {
            put(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (name[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes.push_back(char(unit - kEscapeBase));
        } else if (unit >= 0xD800 && unit < 0xE000) {
            // Any other lone surrogate names no file; it stays recognisable without a byte that
            // could change the name's meaning.
            put(0xFFFD);
        } else {
            put(unit);
        }
    }
    return bytes;
}
