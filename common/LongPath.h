// The "\\?\" long form of a path, for the wide file-system calls: it lifts the
// 260-character limit and keeps names ending in a dot or a blank, and
// reserved names such as "con", as they are.
#pragma once

#include <string>
#include <string_view>

namespace dr {

// "C:\a" -> "\\?\C:\a"; "\\server\share" -> "\\?\UNC\server\share". A path
// already in long form is returned unchanged; a relative path is made full
// first. Forward slashes become backslashes.
std::wstring ToLongPath(std::wstring_view path);

// Undo ToLongPath for display and comparisons.
std::wstring FromLongPath(std::wstring_view path);

} // namespace dr
