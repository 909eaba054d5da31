// What every target of the run has in common: its counters, its lines in the
// log and the results box, and the check that no link lies on its way.
#pragma once

#include "cleanup/RunContext.h"

#include <string>
#include <string_view>

namespace dr {

inline constexpr std::wstring_view kFilesDeleted = L"files deleted = ";
inline constexpr std::wstring_view kBytesDeleted = L"bytes deleted = ";

// TargetFolder := "", the target counters := 0.
void ResetTarget(RunState& state);

// The first folder on the way from `base` (not itself checked) down to `path`
// (checked) that is a link, or "" when there is none. With an empty `base`,
// or one `path` does not lie under, every folder below the drive root is
// checked.
std::wstring LinkOnPath(std::wstring_view base, std::wstring_view path);

// Writes "  ** <logLabel>: <folder>" and tells whether the folder may be
// emptied. When a link lies on the way from `base` to the folder, the log
// says so and the answer is false: emptying it would touch what the link
// points to.
bool BeginTarget(RunContext& run, std::wstring_view logLabel, const std::wstring& folder,
                 std::wstring_view base);

// "  <label> files deleted = n", "  <label> bytes deleted = n" and an empty
// line in the results box, from the target counters.
void ReportTarget(RunContext& run, std::wstring_view label);

// BeginTarget, DeleteDirectory and ReportTarget with one label.
void CleanTarget(RunContext& run, std::wstring_view label, const std::wstring& folder,
                 std::wstring_view base);

} // namespace dr
