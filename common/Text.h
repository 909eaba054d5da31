// Conversions between the program's Unicode text and the ANSI code page,
// and the few text helpers shared by every folder.
#pragma once

#include <string>
#include <string_view>

namespace dr {

// Unicode to the system's ANSI code page; characters it lacks become '?'.
std::string ToAnsi(std::wstring_view text);
// The system's ANSI code page to Unicode, one character per single-byte code.
std::wstring FromAnsi(std::string_view text);

std::wstring ToLower(std::wstring_view text);
std::wstring ToUpper(std::wstring_view text);

bool Contains(std::wstring_view text, std::wstring_view part);

} // namespace dr
