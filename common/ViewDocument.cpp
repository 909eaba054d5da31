#include "common/ViewDocument.h"

namespace dr {

void ViewDocument(const std::wstring&) {}

} // namespace dr
