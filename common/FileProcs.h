// The file-system procedures the deletion stands on. Every call uses the wide
// form with the "\\?\" prefix, so Unicode names, names ending in a dot or a
// blank, reserved names such as "con" and paths over 260 characters work like
// any other.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dr {

// Attributes and length of one directory entry, as a folder listing reports
// them. Under Wine only a listing shows that an entry is a link: every other
// call follows the link to its target.
struct EntryInfo {
    DWORD attributes = 0;
    std::int64_t length = 0;
};

inline bool IsReparsePoint(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
inline bool IsFolder(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
// Read-only, hidden or system: such a file is never deleted.
inline bool IsProtected(DWORD attributes) {
    return (attributes &
            (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

// The entry itself (not what a link points to), or nothing when there is no
// such entry. A path with a wildcard or a drive root gives nothing.
std::optional<EntryInfo> LookUpEntry(std::wstring_view path);

enum class RemoveResult { Removed, AlreadyGone, Failed };

// Deletes one file. `longPath` is already in "\\?\" form.
RemoveResult RemoveFileAt(const wchar_t* longPath);

// True when the file was deleted.
bool ApiDeleteFile(std::wstring_view path);

// Removes an empty folder; true on success. A link is never removed: under
// Wine that would remove the folder it points to.
bool ApiRemoveDirectory(std::wstring_view path);

// The letters of the attributes that are set, in the order A (archive),
// H (hidden), R (read-only), S (system). Attributes that cannot be read count
// as all set: "AHRS".
std::wstring GetAttributeLetters(std::wstring_view path);

// True when the plain (not hidden, not system) file exists and another
// process holds it open or locked, or it may not be written. Never fails.
bool IsFileLocked(std::wstring path);

} // namespace dr
