// Opens a document in the program the system associates with its type, and
// the two small text procedures it needs.
#pragma once

#include <string>
#include <string_view>

namespace dr {

// Starts the program associated with the document's type, with the quoted
// path as its argument, and does not wait for it. Every failure is told to the
// user in a message box titled "Oops".
void ViewDocument(const std::wstring& path);

// The characters after the last "." of the text, in their own case, or "" when
// there is no dot or the dot ends the text. Folder names are not skipped:
// "C:\my.docs\notes" gives "docs\notes".
std::wstring GetFileExtension(std::wstring_view text);

// The text with every NUL character removed, wherever it stands.
std::wstring StripNulls(std::wstring_view text);

} // namespace dr
