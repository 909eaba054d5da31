/*
 * Converts text between UTF-16 and the ANSI code page, maps case through the invariant locale and
 * tests for substrings, all on the Win32 text calls.
 */
#include "common/Text.h"

#include <windows.h>

namespace dr {

std::string ToAnsi(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int wideLength = static_cast<int>(text.size());
    // The first call, without a buffer, only counts. Because an explicit length is passed, no
    // terminating NUL is counted, so the string holds exactly the converted bytes; a failed count
    // of 0 gives an empty string.
    const int size =
        ::WideCharToMultiByte(CP_ACP, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), wideLength, result.data(), size, nullptr,
                          nullptr);
    return result;
}

std::wstring FromAnsi(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    const int size = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, result.data(), size);
    return result;
}

static std::wstring MapCase(std::wstring_view text, DWORD flag) {
    std::wstring result(text);
    if (!result.empty()) {
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, flag, text.data(), static_cast<int>(text.size()),
                        result.data(), static_cast<int>(result.size()), nullptr, nullptr, 0);
    }
    return result;
}

std::wstring ToLower(std::wstring_view text) { return MapCase(text, LCMAP_LOWERCASE); }
std::wstring ToUpper(std::wstring_view text) { return MapCase(text, LCMAP_UPPERCASE); }

bool Contains(std::wstring_view text, std::wstring_view part) {
    // An empty part is found at position 0, so it counts as contained.
    return text.find(part) != std::wstring_view::npos;
}

} // namespace dr
