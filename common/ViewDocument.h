// Opens a document in the program the system associates with its type.
#pragma once

#include <string>

namespace dr {

void ViewDocument(const std::wstring& path);

} // namespace dr
