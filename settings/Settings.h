// The settings file "Dustraven.ini" beside the executable, read and written
// through the system's private-profile calls.
#pragma once

#include <string>
#include <string_view>

namespace dr {

// Full path of the settings file; set once at start-up.
extern std::wstring IniFilePath;

// The settings file's path for the running executable.
std::wstring DefaultIniFilePath();

// The running executable's folder, without a trailing backslash.
std::wstring ExeFolder();

// True when a file-system search for `path` finds an entry: a file, a folder
// or a wildcard pattern with at least one match.
bool FileExists(std::wstring_view path);

// Reads one value; a missing file, section or key gives "". Values are cut to
// their first 259 characters. `count` receives the number of characters read.
void ReadIniString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                   std::wstring& value, int& count);
std::wstring ReadIniString(const std::wstring& file, const std::wstring& section,
                           const std::wstring& key);

// Writes one value, creating the file and the section when missing. `result`
// is non-zero on success.
void WriteIniString(const std::wstring& file, const std::wstring& section,
                    const std::wstring& key, const std::wstring& value, int& result);
bool WriteIniString(const std::wstring& file, const std::wstring& section,
                    const std::wstring& key, const std::wstring& value);

// A yes/no setting is on only when its value is exactly "Y".
inline bool IsOn(std::wstring_view value) { return value == L"Y"; }

// Section and key names.
namespace ini {
inline constexpr wchar_t kMain[] = L"Main";
inline constexpr wchar_t kOptions[] = L"Options";
inline constexpr wchar_t kOpeningPrompt[] = L"OpeningPrompt";
inline constexpr wchar_t kAutoUpdateCheck[] = L"AutoUpdateCheck";
inline constexpr wchar_t kTIFNoDelete[] = L"TIFNoDelete";
inline constexpr wchar_t kTFNoDelete[] = L"TFNoDelete";
inline constexpr wchar_t kFFNoDelete[] = L"FFNoDelete";
inline constexpr wchar_t kCurrentUserOnly[] = L"CurrentUserOnly";
inline constexpr wchar_t kNoLog[] = L"NoLog";
inline constexpr wchar_t kNoWait[] = L"NoWait";
} // namespace ini

} // namespace dr
