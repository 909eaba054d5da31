/*
 * Guards and cleans the folders named by TEMP and TMP. CleanSystemTemp acts at the current user's
 * profile. It resets the target counters before each folder and hands it to CleanSystemTarget
 * inside RunStep. CleanSystemTarget asks UnsafeTempReason first; when a reason comes back, it
 * writes that reason to the log and the results box instead of emptying the folder.
 * UnsafeTempReason compares canonical forms, so two spellings of the same folder match.
 */
#include "cleanup/SystemTemp.h"

#include "cleanup/RunTrap.h"
#include "cleanup/Targets.h"
#include "common/LongPath.h"
#include "common/Text.h"

#include <windows.h>

namespace dr {

using namespace system_temp_text;

namespace {

bool IsDriveDesignation(std::wstring_view path) {
    return path.size() == 2 && path[1] == L':';
}

// Full, long-named, upper-cased, without trailing backslashes: two names of
// the same folder compare equal.
std::wstring Canonical(std::wstring_view path) {
    std::wstring full = FromLongPath(ToLongPath(path));
    // Short (8.3) names to long ones. The plain form first: Wine's
    // GetLongPathNameW does not expand names behind the "\\?\" prefix.
    const std::wstring query = full.size() < MAX_PATH ? full : ToLongPath(full);
    const DWORD needed = ::GetLongPathNameW(query.c_str(), nullptr, 0);
    if (needed > 0) {
        std::wstring longNamed(needed, L'\0');
        const DWORD written = ::GetLongPathNameW(query.c_str(), longNamed.data(), needed);
        // GetLongPathNameW returns less than needed only when it succeeds. If the name grew
        // between the two calls and needs more room, the plain full name is kept.
        if (written > 0 && written < needed) {
            longNamed.resize(written);
            full = FromLongPath(longNamed);
        }
    }
    while (full.ends_with(L'\\')) {
        full.pop_back();
    }
    return ToUpper(full);
}

// Example: "\\SRV\SHARE" has no backslash after the share name, so it is a root, while
// "\\SRV\SHARE\TEMP" is not. An empty path also counts as a root.
bool IsRoot(std::wstring_view canonical) {
    if (IsDriveDesignation(canonical)) {
        return true;
    }
    // "\\server\share"
    if (canonical.starts_with(L"\\\\")) {
        const size_t server = canonical.find(L'\\', 2);
        return server == std::wstring_view::npos ||
               canonical.find(L'\\', server + 1) == std::wstring_view::npos;
    }
    return canonical.empty();
}

std::wstring WindowsFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    // A length above MAX_PATH is the buffer size that would have been needed. That case yields "",
    // and the Windows-folder check is then skipped.
    return length > 0 && length <= MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring WithoutTrailingBackslashes(std::wstring_view path) {
    while (path.ends_with(L'\\')) {
        path.remove_suffix(1);
    }
    return std::wstring(path);
}

} // namespace

std::optional<std::wstring_view> UnsafeTempReason(std::wstring_view folder,
                                                  std::wstring_view profilesRoot) {
    // "C:" alone names the current folder of drive C, which is what the user
    // means by the drive; taken as its root.
    if (IsDriveDesignation(WithoutTrailingBackslashes(folder))) {
        return kDriveRoot;
    }
    const std::wstring path = Canonical(folder);
    if (IsRoot(path)) {
        return kDriveRoot;
    }
    if (!profilesRoot.empty()) {
        const std::wstring root = Canonical(profilesRoot);
        if (path == root) {
            return kProfilesRoot;
        }
        // Only direct children of the root count. With root C:\USERS, C:\USERS\ANN has the prefix
        // C:\USERS before its last backslash, so it is a profile folder; C:\USERS\ANN\TEMP is not.
        const size_t slash = path.rfind(L'\\');
        if (slash != std::wstring::npos && std::wstring_view(path).substr(0, slash) == root) {
            return kProfileFolder;
        }
    }
    const std::wstring windows = WindowsFolder();
    if (!windows.empty() && path == Canonical(windows)) {
        return kWindowsFolder;
    }
    return std::nullopt;
}

namespace {

void CleanSystemTarget(RunContext& run, std::wstring_view label, const std::wstring& folder) {
    RunState& state = run.state;
    run.values.TargetLabel = label;
    state.TargetFolder = folder;
    if (const auto reason = UnsafeTempReason(folder, run.values.ProfilesRoot)) {
        if (run.globals.LogEnabled) {
            run.Log(std::wstring(L"  ** ").append(label).append(L": ").append(folder));
            run.Log(std::wstring(L"    ").append(kNotCleaned).append(*reason));
        }
        run.host.UpdateResults(
            std::wstring(L"  ").append(label).append(L" ").append(kNotCleaned).append(*reason));
        run.host.UpdateResults(L"");
        return;
    }
    CleanTarget(run, label, folder, L"");
}

} // namespace

void CleanSystemTemp(RunContext& run, const std::wstring& profileName) {
    RunValues& values = run.values;
    if (profileName != values.CurrentUserName || values.TFNoDelete) {
        return;
    }
    ResetTarget(run.state);
    if (!values.TempAlreadyCleaned && !values.SystemTemp.empty()) {
        RunStep(run, [&] { CleanSystemTarget(run, kTemp, values.SystemTemp); });
    }
    // The counters are reset again so TMP's counts do not include TEMP's. When TMP is exactly the
    // same string as TEMP, it is skipped, so that folder is not cleaned twice.
    ResetTarget(run.state);
    if (values.SystemTmp != values.SystemTemp && !values.TmpAlreadyCleaned &&
        !values.SystemTmp.empty()) {
        RunStep(run, [&] { CleanSystemTarget(run, kTmp, values.SystemTmp); });
    }
}

} // namespace dr
