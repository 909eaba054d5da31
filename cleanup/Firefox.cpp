/*
 * Cleans the Firefox disk caches of one user profile in two passes, one per cache folder name.
 * Each pass lists the user's Firefox profiles folder, leaving out hidden, system, dot-named and
 * link entries. It then hands each existing cache folder to CleanCache inside its own RunStep, so
 * one failing folder does not end the pass. CleanCache makes the cache folder the current target,
 * so DeleteDirectory empties it but keeps it and logs paths relative to it. It then deletes two
 * leftover files inside it.
 */
#include "cleanup/Firefox.h"

#include "cleanup/Deletion.h"
#include "cleanup/ProfileWalk.h"
#include "cleanup/RunTrap.h"
#include "cleanup/Targets.h"
#include "common/FileProcs.h"
#include "common/Handle.h"
#include "common/LongPath.h"
#include "common/ProcLib.h"

#include <vector>

namespace dr {

namespace {

constexpr std::wstring_view kResultsLabel = L"Firefox cache";
constexpr std::wstring_view kLogLabel = L"Firefox ";
constexpr const wchar_t* kCacheNames[] = {L"Cache", L"OfflineCache"};
// Left by old Firefox versions beside the cache files.
constexpr const wchar_t* kCacheFiles[] = {L"\\XPC.mfl", L"\\XUL.mfl"};

// Missing covers both a profiles folder that does not exist and one with no entries at all; either
// way the pass has nothing to clean.
enum class Listing { Listed, Missing, Failed };

// The entries of the profiles folder worth looking into: neither hidden nor
// system, not starting with ".", and no links (their Cache would be a folder
// somewhere else).
Listing ListFirefoxProfiles(const std::wstring& folder, std::vector<std::wstring>& names) {
    WIN32_FIND_DATAW data;
    FindHandle search(::FindFirstFileExW(ToLongPath(folder + L"\\*").c_str(), FindExInfoBasic,
                                         &data, FindExSearchNameMatch, nullptr, 0));
    if (!search) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Listing::Missing
                                                                              : Listing::Failed;
    }
    do {
        if ((data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0 ||
            IsReparsePoint(data.dwFileAttributes) || data.cFileName[0] == L'.') {
            continue;
        }
        names.emplace_back(data.cFileName);
    } while (::FindNextFileW(search.get(), &data));
    return ::GetLastError() == ERROR_NO_MORE_FILES ? Listing::Listed : Listing::Failed;
}

void CleanCache(RunContext& run, const std::wstring& cacheName, const std::wstring& cacheFolder,
                const std::wstring& profile) {
    RunState& state = run.state;
    // TargetFolder is set after the reset and must equal the path given to DeleteDirectory
    // exactly; otherwise the cache folder itself would be removed and log paths would not be
    // shortened.
    ResetTarget(state);
    state.TargetFolder = cacheFolder;
    if (BeginTarget(run, std::wstring(kLogLabel).append(cacheName), cacheFolder, profile)) {
        DeleteDirectory(run, cacheFolder);
        // The names carry their own leading backslash, so the path becomes, say,
        // ...\Cache\XUL.mfl.
        for (const wchar_t* file : kCacheFiles) {
            DeleteFile(run, cacheFolder + file);
        }
    }
    // Reported even when BeginTarget declines the folder.
    ReportTarget(run, kResultsLabel);
}

void CachePass(RunContext& run, const std::wstring& cacheName, const ProfileLayout& layout) {
    RunValues& values = run.values;
    values.FirefoxListFailed = false;
    ArmTrap(values);

    std::vector<std::wstring> names;
    Listing listing = Listing::Missing;
    // A non-empty result is a link between the profile and its Firefox profiles folder. It is
    // logged and the folder is not listed, so listing stays Missing and the pass ends without a
    // failure.
    const std::wstring link = LinkOnPath(layout.profile, layout.firefoxProfiles);
    if (!link.empty()) {
        run.Log(std::wstring(deletion_text::kLinkLeft).append(link));
    } else {
        listing = ListFirefoxProfiles(layout.firefoxProfiles, names);
    }
    if (listing == Listing::Failed) {
        TrapFailure(run);
        return;
    }
    for (const std::wstring& name : names) {
        const std::wstring cacheFolder = layout.firefoxProfiles + L"\\" + name + L"\\" + cacheName;
        if (!FolderExists(cacheFolder)) {
            continue;
        }
        // For a Firefox profile named x.default in the Cache pass, the folder is
        // firefoxProfiles\x.default\Cache.
        RunStep(run, [&] { CleanCache(run, cacheName, cacheFolder, layout.profile); });
    }
}

} // namespace

void CleanFirefoxCaches(RunContext& run, const std::wstring& profileName) {
    const ProfileLayout layout =
        LayoutOf(run.values.ProfilesRoot, profileName, IsModernLayout(run.values.OsName));
    for (const wchar_t* cacheName : kCacheNames) {
        RunStep(run, [&] { CachePass(run, cacheName, layout); });
    }
}

} // namespace dr
