#include "cleanup/Deletion.h"

#include "common/FileProcs.h"
#include "common/Handle.h"
#include "common/LongPath.h"

#include <exception>
#include <vector>

namespace dr {

using namespace deletion_text;

namespace {

struct ListedEntry {
    std::wstring name;
    DWORD attributes;
    std::int64_t length;
};

enum class Listing { Listed, Missing, Failed };

// The whole folder, before anything in it is touched: entries made later are
// not seen. Attributes and lengths come with the listing, so no file costs a
// query of its own.
Listing ListFolder(std::wstring& longPath, std::vector<ListedEntry>& entries) {
    const size_t length = longPath.size();
    longPath += L"\\*";
    WIN32_FIND_DATAW data;
    FindHandle search(::FindFirstFileExW(longPath.c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH));
    longPath.resize(length);
    if (!search) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            return Listing::Listed; // nothing in it, not even "." (a drive root)
        }
        return error == ERROR_PATH_NOT_FOUND ? Listing::Missing : Listing::Failed;
    }
    do {
        const wchar_t* name = data.cFileName;
        if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) {
            continue;
        }
        entries.push_back(
            {name, data.dwFileAttributes,
             static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                       data.nFileSizeLow)});
    } while (::FindNextFileW(search.get(), &data));
    return ::GetLastError() == ERROR_NO_MORE_FILES ? Listing::Listed : Listing::Failed;
}

// "C:\T\" would make "C:\T\\name", which the long form does not forgive.
std::wstring LongFolderPath(const std::wstring& path) {
    std::wstring longPath = ToLongPath(path);
    while (longPath.ends_with(L'\\')) {
        longPath.pop_back();
    }
    return longPath;
}

class Deleter {
  public:
    explicit Deleter(RunContext& run) : run_(run) {}

    // `display` is the path as the phases name it (log lines show it),
    // `longPath` the same in "\\?\" form for the system calls. Both grow by
    // one name per level and shrink back, so no entry costs a path of its own.
    void Folder(std::wstring& display, std::wstring& longPath, bool isRoot) {
        LogPath(kDeleDir, display);
        Contents(display, longPath, isRoot);
        if (run_.globals.DebugMode) {
            line_.assign(kDebugEnd).append(display).append(L")");
            run_.Log(line_);
        }
    }

    void File(const std::wstring& display, const std::wstring& longPath, std::int64_t length) {
        switch (RemoveFileAt(longPath.c_str())) {
        case RemoveResult::Removed:
            LogRelative(kDeletedFile, display);
            Count(length);
            break;
        case RemoveResult::AlreadyGone:
            break; // vanished since the listing: nothing to do, nothing to count
        case RemoveResult::Failed:
            if (run_.globals.LogEnabled) {
                LogPath(IsFileLocked(longPath) ? kFailedLocked : kFailed, display);
            }
            break;
        }
    }

    void LogPath(std::wstring_view text, std::wstring_view path) {
        if (run_.globals.LogEnabled) {
            line_.assign(text).append(path);
            run_.Log(line_);
        }
    }

  private:
    void Contents(std::wstring& display, std::wstring& longPath, bool isRoot) {
        if (isRoot) {
            // The entries below are checked by their parent's listing; the
            // root only here. A lookup that finds nothing is a missing folder,
            // handled by the listing.
            const auto self = LookUpEntry(longPath);
            if (self && IsReparsePoint(self->attributes)) {
                LogPath(kLinkLeft, display);
                return;
            }
        }
        std::vector<ListedEntry> entries;
        const Listing listing = ListFolder(longPath, entries);
        if (listing == Listing::Failed || (listing == Listing::Missing && !isRoot)) {
            // Unreadable, or a subfolder that vanished since its parent was
            // listed: left as it is.
            return;
        }

        bool lastFileSkipped = false;
        const size_t displayLength = display.size();
        const size_t longLength = longPath.size();
        for (const ListedEntry& entry : entries) {
            display.append(1, L'\\').append(entry.name);
            longPath.append(1, L'\\').append(entry.name);
            if (IsReparsePoint(entry.attributes)) {
                LogPath(kLinkLeft, display);
            } else if (IsFolder(entry.attributes)) {
                Folder(display, longPath, false);
            } else {
                lastFileSkipped = IsProtected(entry.attributes);
                if (!lastFileSkipped) {
                    File(display, longPath, entry.length);
                }
            }
            display.resize(displayLength);
            longPath.resize(longLength);
        }

        if (display == run_.state.TargetFolder) {
            return; // the target's root is emptied, never removed
        }
        const std::wstring letters = GetAttributeLetters(longPath);
        if (letters.find_first_of(L"HSR") != std::wstring::npos || lastFileSkipped) {
            LogPath(kFailedHiddenSys, display);
        } else if (ApiRemoveDirectory(longPath)) {
            LogRelative(kDeletedFolder, display);
        } else {
            LogPath(kFailed, display);
        }
    }

    // Paths below the target are logged less the target's own length.
    void LogRelative(std::wstring_view text, std::wstring_view path) {
        const size_t skip = run_.state.TargetFolder.size();
        LogPath(text, path.size() > skip ? path.substr(skip) : std::wstring_view());
    }

    void Count(std::int64_t length) {
        RunState& state = run_.state;
        ++state.TargetFileCount;
        state.TargetByteCount += length;
        ++state.TotalFileCount;
        state.TotalByteCount += length;
        if (state.TargetFileCount % 100 == 0) {
            AddProgressDot();
        }
    }

    // One more dot behind the status text; ten dots become one, so the run
    // of dots goes from one to nine and starts again.
    void AddProgressDot() {
        std::wstring text = run_.host.StatusText();
        text += L'.';
        if (text.size() >= 10 && text.compare(text.size() - 10, 10, L"..........") == 0) {
            text.resize(text.size() - 9);
        }
        run_.host.SetStatus(text);
    }

    RunContext& run_;
    std::wstring line_; // one log line at a time, its memory kept
};

} // namespace

void DeleteDirectory(RunContext& run, const std::wstring& path) {
    try {
        std::wstring display = path;
        std::wstring longPath = LongFolderPath(path);
        Deleter(run).Folder(display, longPath, true);
    } catch (const std::exception&) {
        // Out of memory for a listing: the call ends, the run goes on.
    }
}

void DeleteFile(RunContext& run, const std::wstring& path) {
    try {
        const auto entry = LookUpEntry(path);
        if (!entry) {
            return;
        }
        Deleter deleter(run);
        if (IsReparsePoint(entry->attributes)) {
            deleter.LogPath(kLinkLeft, path);
            return;
        }
        if (IsFolder(entry->attributes) || IsProtected(entry->attributes)) {
            return;
        }
        deleter.File(path, ToLongPath(path), entry->length);
    } catch (const std::exception&) {
    }
}

} // namespace dr
