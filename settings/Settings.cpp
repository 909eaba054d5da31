/*
 * Finds the settings file beside the running executable and wraps the system's private-profile
 * calls that read and write it. ExeFolder grows its buffer until the module path fits, and
 * DefaultIniFilePath appends the file name to that folder. Each read and write has an
 * out-parameter form and a returning form that calls it. IniFilePath is the file's only shared
 * state.
 */
#include "settings/Settings.h"

#include "common/Handle.h"
#include "common/LongPath.h"

#include <windows.h>

#include <vector>

namespace dr {

std::wstring IniFilePath;

std::wstring ExeFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    // A cut path comes back with a length equal to the buffer size, so only a smaller length means
    // it fitted. Otherwise the buffer doubles, 260 to 520 to 1040, and the call repeats.
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()));
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            const size_t slash = path.find_last_of(L'\\');
            // A path without a backslash gives an empty folder.
            return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring DefaultIniFilePath() { return ExeFolder() + L"\\Dustraven.ini"; }

bool FileExists(std::wstring_view path) {
    if (path.empty()) {
        return false;
    }
    WIN32_FIND_DATAW data;
    FindHandle search(::FindFirstFileExW(ToLongPath(path).c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, 0));
    return static_cast<bool>(search);
}

void ReadIniString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                   std::wstring& value, int& count) {
    constexpr DWORD kBufferSize = 260;
    wchar_t buffer[kBufferSize] = {};
    const DWORD copied = ::GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer,
                                                    kBufferSize, file.c_str());
    // A value longer than the buffer comes back cut with copied 259, so count is 259 both for that
    // value and for one of exactly 259 characters.
    count = static_cast<int>(copied);
    value.assign(buffer, copied < kBufferSize ? copied : kBufferSize - 1);
    const size_t nul = value.find(L'\0');
    if (nul != std::wstring::npos) {
        value.resize(nul);
    }
}

std::wstring ReadIniString(const std::wstring& file, const std::wstring& section,
                           const std::wstring& key) {
    std::wstring value;
    int count = 0;
    ReadIniString(file, section, key, value, count);
    return value;
}

void WriteIniString(const std::wstring& file, const std::wstring& section,
                    const std::wstring& key, const std::wstring& value, int& result) {
    result = ::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(),
                                          file.c_str())
                 ? 1
                 : 0;
}

bool WriteIniString(const std::wstring& file, const std::wstring& section,
                    const std::wstring& key, const std::wstring& value) {
    int result = 0;
    WriteIniString(file, section, key, value, result);
    return result != 0;
}

} // namespace dr
