// Texts are UTF-8 inside the program; the measurement files, their options
// files and the instruments use the Windows-1252 code page (one byte per
// character). These convert between the two.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// Every character of the Windows-1252 repertoire becomes its single byte;
// characters outside it, and bytes that do not form valid UTF-8, become '?'
// (one '?' per malformed sequence).
std::string ToWindows1252(std::string_view utf8);

// The inverse. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 control characters of the same number, as
// Windows itself decodes them, and ToWindows1252 turns those back into the
// bytes: any byte string survives FromWindows1252 followed by ToWindows1252
// unchanged.
std::string FromWindows1252(std::string_view bytes);

// Number of characters of a UTF-8 text; a byte that belongs to no valid
// sequence counts as one character.
std::size_t Utf8Length(std::string_view utf8);
// The first `count` characters of a UTF-8 text (never a part of one).
std::string Utf8Left(std::string_view utf8, std::size_t count);

}  // namespace vx
