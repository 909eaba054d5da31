/*
 * Wraps the wide file-system calls the deletion uses, each on the long form from ToLongPath.
 * LookUpEntry reads an entry's own attributes and length through a single-name search. The folder
 * removal and the lock test consult it first, so links, folders and hidden or system files are
 * kept apart from plain files.
 */
#include "common/FileProcs.h"

#include "common/Handle.h"
#include "common/LongPath.h"

namespace dr {

std::optional<EntryInfo> LookUpEntry(std::wstring_view path) {
    const std::wstring longPath = ToLongPath(path);
    // A wildcard would make the lookup a search ("\\?\" itself holds one).
    if (path.empty() || longPath.find_first_of(L"*?", 4) != std::wstring::npos) {
        return std::nullopt;
    }
    WIN32_FIND_DATAW data;
    FindHandle search(::FindFirstFileExW(longPath.c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, 0));
    if (!search) {
        return std::nullopt;
    }
    EntryInfo info;
    info.attributes = data.dwFileAttributes;
    // The two 32-bit halves join into one 64-bit length; high 1 and low 0 give 4,294,967,296.
    info.length = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                            data.nFileSizeLow);
    return info;
}

RemoveResult RemoveFileAt(const wchar_t* longPath) {
    if (::DeleteFileW(longPath)) {
        return RemoveResult::Removed;
    }
    const DWORD error = ::GetLastError();
    // A missing file or missing parent folder counts as already gone, so callers can tell it apart
    // from a real failure.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return RemoveResult::AlreadyGone;
    }
    return RemoveResult::Failed;
}

bool ApiDeleteFile(std::wstring_view path) {
    return RemoveFileAt(ToLongPath(path).c_str()) == RemoveResult::Removed;
}

bool ApiRemoveDirectory(std::wstring_view path) {
    const auto entry = LookUpEntry(path);
    // An entry that cannot be looked up still goes on to RemoveDirectoryW; only a found link is
    // refused.
    if (entry && IsReparsePoint(entry->attributes)) {
        return false;
    }
    return ::RemoveDirectoryW(ToLongPath(path).c_str()) != FALSE;
}

std::wstring GetAttributeLetters(std::wstring_view path) {
    // The failure value has every bit set, so it gives all four letters.
    const DWORD attributes = ::GetFileAttributesW(ToLongPath(path).c_str());
    std::wstring letters;
    if (attributes & FILE_ATTRIBUTE_ARCHIVE) {
        letters += L'A';
    }
    if (attributes & FILE_ATTRIBUTE_HIDDEN) {
        letters += L'H';
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        letters += L'R';
    }
    if (attributes & FILE_ATTRIBUTE_SYSTEM) {
        letters += L'S';
    }
    return letters;
}

bool IsFileLocked(std::wstring path) {
    const auto entry = LookUpEntry(path);
    // Missing entries, folders, and hidden or system files report not locked without any open
    // attempt.
    if (!entry || IsFolder(entry->attributes) ||
        (entry->attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
        return false;
    }
    // Share mode 0 asks for exclusive access, so any other open handle on the file makes this open
    // fail; a handle that does open is closed when it leaves scope.
    FileHandle file(::CreateFileW(ToLongPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        return false;
    }
    // The conditions a plain file open reports as "permission denied".
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

} // namespace dr
