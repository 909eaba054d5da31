/*
 * Collects small helpers: blank-only text tests and trimming, folder existence by listing, a
 * last-character search and a short-path lookup. It also has a wait that keeps pumping window
 * events and a namer for the system version from GetVersionExA's record. The path helpers go
 * through ToLongPath, and WaitSeconds relies on PumpEvents to stop early once a quit is seen.
 */
#include "common/ProcLib.h"

#include "common/Events.h"
#include "common/Handle.h"
#include "common/LongPath.h"
#include "common/Text.h"

#include <chrono>
#include <vector>

namespace dr {

bool IsBlank(std::wstring_view text) { return TrimBoth(text).empty(); }

std::wstring TrimBoth(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(L' ');
    // last is always found when first is, since both search for a character that is not a space.
    return std::wstring(text.substr(first, last - first + 1));
}

bool FolderExists(std::wstring_view folder) {
    if (IsBlank(folder)) {
        return false;
    }
    std::wstring path(folder);
    // Only one trailing backslash is removed before "\*.*" is appended, so "C:\x\" is listed as
    // "C:\x\*.*".
    if (path.ends_with(L'\\')) {
        path.pop_back();
    }
    WIN32_FIND_DATAW data;
    FindHandle search(::FindFirstFileExW(ToLongPath(path + L"\\*.*").c_str(), FindExInfoBasic,
                                         &data, FindExSearchNameMatch, nullptr, 0));
    // A file named as a folder matches nothing under "\*.*", so a valid search handle means a
    // listable folder.
    return static_cast<bool>(search);
}

int FindLastChar(std::wstring_view text, std::wstring_view character) {
    if (character.size() != 1) {
        return 0;
    }
    const size_t at = text.rfind(character[0]);
    // The 0-based index plus one gives the 1-based position; "\" in "a\b\c" gives 4.
    return at == std::wstring_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::wstring GetShortPath(std::wstring_view path) {
    if (path.empty()) {
        return {};
    }
    const bool wasLong = path.starts_with(L"\\\\?\\");
    const std::wstring longPath = ToLongPath(path);
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetShortPathNameW(longPath.c_str(), buffer.data(),
                                                 static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A length below the buffer size counts the characters written; a larger one is the size
        // needed including the null, so the buffer grows and the call repeats.
        if (length < buffer.size()) {
            const std::wstring shortPath(buffer.data(), length);
            // The result keeps the long prefix only when the caller's path already had it.
            return wasLong ? shortPath : FromLongPath(shortPath);
        }
        buffer.resize(length + 1);
    }
}

void WaitSeconds(float seconds) {
    // The negated test also returns at once for NaN.
    if (!(seconds > 0.0f)) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<float>(seconds));
    for (;;) {
        const auto now = Clock::now();
        if (now >= end) {
            return;
        }
        if (!PumpEvents()) {
            return;
        }
        // Rounds up, so a fraction of a millisecond left still sleeps 1 ms rather than spinning;
        // each sleep is capped at 50 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        // Sleep until a message arrives or the time is up, whichever is first.
        ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left > 50 ? 50 : left),
                                      QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

int LoWord(std::int32_t value) { return static_cast<int>(static_cast<std::uint32_t>(value) & 0xFFFFu); }

namespace {

std::wstring NameForVersion(DWORD platform, DWORD major, DWORD minor, const std::wstring& name) {
    switch (platform) {
    // Platform 1 is the Windows 9x line: minor 10 gives "98" and minor 90 gives "Me".
    case 1:
        if (minor < 10) {
            return L"95";
        }
        return minor < 90 ? L"98" : L"Me";
    case 2:
        switch (major) {
        case 3:
            return L"NT 3.51";
        case 4:
            return L"NT 4";
        case 5:
            return minor == 0 ? L"2000" : L"XP";
        case 6:
            // Major 6 with any nonzero minor, 6.2 and 6.3 included, is reported as "Win7".
            return minor == 0 ? L"Vista" : L"Win7";
        case 10:
            return L"Win10"; // Windows 10 and 11
        default:
            return name;
        }
    case 3:
        if (major == 1) {
            return L"CE 1.0";
        }
        if (major == 2 && minor == 0) {
            return L"CE 2.0";
        }
        if (major == 2 && minor == 1) {
            return L"CE 2.1";
        }
        // Any other CE version is reported as "CE 3.0".
        return L"CE 3.0";
    default:
        return L"unknown";
    }
}

} // namespace

void DescribeOsVersion(const OSVERSIONINFOEXA* info, std::wstring& name, std::wstring& version,
                       std::wstring& servicePack) {
    if (info == nullptr) {
        name = L"UNK";
        version = L"0.00.0000";
        servicePack.clear();
        return;
    }
    name = NameForVersion(info->dwPlatformId, info->dwMajorVersion, info->dwMinorVersion, name);

    wchar_t minor[16];
    ::wsprintfW(minor, L"%02u", static_cast<unsigned>(info->dwMinorVersion));
    // On platform 1 only the low 16 bits of the build field hold the build number.
    const unsigned build = info->dwPlatformId == 1
                               ? static_cast<unsigned>(LoWord(static_cast<std::int32_t>(info->dwBuildNumber)))
                               : static_cast<unsigned>(info->dwBuildNumber);
    version = std::to_wstring(info->dwMajorVersion) + L"." + minor + L"." + std::to_wstring(build);

    const char* csd = info->szCSDVersion;
    size_t length = 0;
    // The bound stops at the array's end when the field holds no null.
    while (length < sizeof(info->szCSDVersion) && csd[length] != '\0') {
        ++length;
    }
    servicePack = FromAnsi(std::string_view(csd, length));
}

void GetOSVersion(std::wstring& name, std::wstring& version, std::wstring& servicePack) {
    OSVERSIONINFOEXA info{};
    // Setting the size to the extended record's size makes the call fill the extended fields.
    info.dwOSVersionInfoSize = sizeof(info);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    const BOOL ok = ::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info));
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    // On failure the null record gives "UNK", "0.00.0000" and an empty service pack.
    DescribeOsVersion(ok ? &info : nullptr, name, version, servicePack);
}

} // namespace dr
