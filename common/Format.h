// Numbers as the program shows them.
#pragma once

#include <cstdint>
#include <string>

namespace dr {

// The count with the system's digit-grouping symbol between groups of three
// digits, no decimals, zero as "0" (the pattern "###,###,##0").
std::wstring FormatCount(std::int64_t value);

} // namespace dr
