/*
 * Converts paths to and from the "\\?\" long form. ToLongPath turns forward slashes into
 * backslashes, then makes relative paths, or paths with "." or ".." segments, full through
 * GetFullPathNameW. It then adds the plain or UNC prefix, and FromLongPath strips either prefix
 * again.
 */
#include "common/LongPath.h"

#include <windows.h>

#include <algorithm>

namespace dr {

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

bool IsDriveAbsolute(std::wstring_view path) {
    // Only a letter, a colon and a backslash make a path absolute; "C:a" is relative to that
    // drive's current folder, so it is made full.
    return path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// "." and ".." segments are not resolved by the long form, so such paths go
// through GetFullPathNameW first (which, unlike the long form, would also drop
// a trailing dot: that is why it is not used for every path).
bool HasRelativeSegment(std::wstring_view path) {
    size_t start = 0;
    // The <= also checks the empty segment after a trailing backslash; "a\..\b" yields "a", ".."
    // and "b", and returns true at the second.
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos) {
            end = path.size();
        }
        const std::wstring_view segment = path.substr(start, end - start);
        if (segment == L"." || segment == L"..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::wstring FullPath(const std::wstring& path) {
    // A zero buffer size returns the needed length including the terminating null; on failure the
    // path is kept as given.
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::wstring full(needed, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // The second call returns the length without the null, so the resize drops it.
    full.resize(written);
    return full;
}

} // namespace

std::wstring ToLongPath(std::wstring_view path) {
    if (path.starts_with(kLongPrefix)) {
        return std::wstring(path);
    }
    std::wstring normal(path);
    std::replace(normal.begin(), normal.end(), L'/', L'\\');
    const bool unc = normal.starts_with(L"\\\\");
    if ((!IsDriveAbsolute(normal) && !unc) || HasRelativeSegment(normal)) {
        normal = FullPath(normal);
    }
    // Checked after FullPath, whose result can itself be a UNC path; "\\srv\sh\a" becomes
    // "\\?\UNC\srv\sh\a".
    if (normal.starts_with(L"\\\\")) {
        return std::wstring(kLongUncPrefix) + normal.substr(2);
    }
    return std::wstring(kLongPrefix) + normal;
}

std::wstring FromLongPath(std::wstring_view path) {
    if (path.starts_with(kLongUncPrefix)) {
        return L"\\\\" + std::wstring(path.substr(kLongUncPrefix.size()));
    }
    if (path.starts_with(kLongPrefix)) {
        return std::wstring(path.substr(kLongPrefix.size()));
    }
    return std::wstring(path);
}

} // namespace dr
