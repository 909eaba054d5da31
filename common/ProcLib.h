// General procedures shared by the subsystems: text tests, folder tests,
// short paths, the responsive wait and the system's version name.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dr {

// True when the text holds nothing but blanks (spaces; a tab is not a blank).
bool IsBlank(std::wstring_view text);

// The text without its leading and trailing blanks (spaces only).
std::wstring TrimBoth(std::wstring_view text);

// True when the folder exists and can be listed. One trailing backslash is
// ignored; a file, a missing folder or a blank text give false.
bool FolderExists(std::wstring_view folder);

// 1-based position of the last occurrence of `character` (one character
// long) in `text`, or 0.
int FindLastChar(std::wstring_view text, std::wstring_view character);

// The short (8.3) form of an existing path, or "" when the system has none.
std::wstring GetShortPath(std::wstring_view path);

// Waits for `seconds`, handling the program's window events as they arrive.
// Elapsed time comes from a monotonic clock, so a wait across midnight ends on
// time. Zero or less returns at once without handling events. Returns early
// when the program is asked to quit.
void WaitSeconds(float seconds);

// The low 16 bits of a value, as an unsigned number (0 to 65535).
int LoWord(std::int32_t value);

// Names the system from a version record as GetVersionExA fills it; a null
// record stands for a failed call. `name` keeps its value for NT versions
// that have no name here.
void DescribeOsVersion(const OSVERSIONINFOEXA* info, std::wstring& name, std::wstring& version,
                       std::wstring& servicePack);

// Asks the running system for its version and names it ("XP", "Vista",
// "Win7", "Win10", ...).
void GetOSVersion(std::wstring& name, std::wstring& version, std::wstring& servicePack);

} // namespace dr
