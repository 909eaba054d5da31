// Placeholder phases: the run reaches its end and the window closes.
#include "cleanup/Phases.h"

namespace dr {

void BuildProfileList(RunContext& run) {
    run.values.ProfileNames.clear();
    run.state.TotalFileCount = 0;
    run.state.TotalByteCount = 0;
}

void VisitProfile(RunContext&, const std::wstring&) {}

void WriteTotals(RunContext&) {}

void EndRun(RunContext& run) {
    run.host.EnableQuit();
    run.host.Wait(2);
    if (!run.host.IsClosed()) {
        run.host.ProgExit();
    }
}

} // namespace dr
