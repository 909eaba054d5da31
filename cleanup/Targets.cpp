/*
 * Handles one target from its log line to its report. CleanTarget has BeginTarget log the folder
 * and look for a link on its way through LinkOnPath. It empties the folder with DeleteDirectory
 * only when no link is found, and it always reports the target counters. ResetTarget clears those
 * counters between targets.
 */
#include "cleanup/Targets.h"

#include "cleanup/Deletion.h"
#include "common/FileProcs.h"
#include "common/Format.h"

namespace dr {

void ResetTarget(RunState& state) {
    state.TargetFolder.clear();
    state.TargetFileCount = 0;
    state.TargetByteCount = 0;
}

namespace {

// Length of "C:\", "\\?\C:\" or "\\server\share\" at the start of the path;
// 0 for anything else.
size_t RootLength(std::wstring_view path) {
    // Example: "\\?\C:\X" gives 4 plus 3, so 7. "\\?\UNC\..." matches nothing after the prefix and
    // gives 4.
    if (path.starts_with(L"\\\\?\\")) {
        return 4 + RootLength(path.substr(4));
    }
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') {
        return 3;
    }
    if (path.starts_with(L"\\\\")) {
        const size_t server = path.find(L'\\', 2);
        const size_t share =
            server == std::wstring_view::npos ? server : path.find(L'\\', server + 1);
        // A share with no trailing backslash, or "\\srv" alone, gives the whole length, so no
        // folder is checked.
        return share == std::wstring_view::npos ? path.size() : share + 1;
    }
    return 0;
}

} // namespace

std::wstring LinkOnPath(std::wstring_view base, std::wstring_view path) {
    size_t start = RootLength(path);
    // Example: base C:\A and path C:\A\B\C start at B and check C:\A\B, then C:\A\B\C. Base C:\AB
    // does not match C:\ABC\X, because the next character must be a backslash.
    if (!base.empty() && path.size() > base.size() && path.starts_with(base) &&
        path[base.size()] == L'\\') {
        start = base.size() + 1;
    }
    while (start < path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos) {
            end = path.size();
        }
        // Empty components from doubled backslashes are skipped. A folder that LookUpEntry does
        // not return is treated as no link.
        if (end > start) {
            const std::wstring_view folder = path.substr(0, end);
            const auto entry = LookUpEntry(folder);
            if (entry && IsReparsePoint(entry->attributes)) {
                return std::wstring(folder);
            }
        }
        start = end + 1;
    }
    return {};
}

bool BeginTarget(RunContext& run, std::wstring_view logLabel, const std::wstring& folder,
                 std::wstring_view base) {
    if (run.globals.LogEnabled) {
        run.Log(std::wstring(L"  ** ").append(logLabel).append(L": ").append(folder));
    }
    const std::wstring link = LinkOnPath(base, folder);
    if (link.empty()) {
        return true;
    }
    if (run.globals.LogEnabled) {
        run.Log(std::wstring(deletion_text::kLinkLeft).append(link));
    }
    return false;
}

void ReportTarget(RunContext& run, std::wstring_view label) {
    const std::wstring lead = std::wstring(L"  ").append(label).append(L" ");
    run.host.UpdateResults(lead + std::wstring(kFilesDeleted) +
                           FormatCount(run.state.TargetFileCount));
    run.host.UpdateResults(lead + std::wstring(kBytesDeleted) +
                           FormatCount(run.state.TargetByteCount));
    run.host.UpdateResults(L"");
}

void CleanTarget(RunContext& run, std::wstring_view label, const std::wstring& folder,
                 std::wstring_view base) {
    if (BeginTarget(run, label, folder, base)) {
        DeleteDirectory(run, folder);
    }
    ReportTarget(run, label);
}

} // namespace dr
