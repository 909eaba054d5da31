// The totals, the log's summary and the end of the run: "nowait", "noauto" or
// the ten-second countdown.
#include "cleanup/EndOfRun.h"

#include "cleanup/Phases.h"
#include "cleanup/Targets.h"
#include "common/Format.h"
#include "common/Text.h"

namespace dr {

using namespace end_text;

std::wstring end_text::CountdownText(int seconds) {
    return std::wstring(kCloseIn).append(std::to_wstring(seconds)).append(kCloseInEnd);
}

void WriteTotals(RunContext& run) {
    RunHost& host = run.host;
    host.UpdateResults(std::wstring(kTotals));
    host.UpdateResults(
        std::wstring(L"  ").append(kFilesDeleted).append(FormatCount(run.state.TotalFileCount)));
    host.UpdateResults(
        std::wstring(L"  ").append(kBytesDeleted).append(FormatCount(run.state.TotalByteCount)));
    host.ShowResultsEnd();
    if (run.globals.LogEnabled) {
        run.Log(L"");
        run.Log(kSummary);
        run.Log(L"");
        // The results text carries its own line ends, so the log ends with an
        // empty line.
        run.globals.LogFile.Raw(host.ResultsText());
    }
}

void EndRun(RunContext& run) {
    RunHost& host = run.host;
    RunState& state = run.state;
    host.EnableQuit();

    if (run.values.NoWait) {
        host.Wait(2);
        if (!host.IsClosed()) {
            host.ProgExit();
        }
        return;
    }

    host.SetPointer(MousePointer::Default);
    // Case-sensitive, on the command line as typed: "NOAUTO" does not count.
    if (Contains(run.values.CommandLine, kNoAuto)) {
        state.StayOpen = true;
        host.RepaintWindow();
        return;
    }

    host.SetPointer(MousePointer::ArrowHourglass);
    for (int halfSecondsLeft = 20; halfSecondsLeft >= 1; --halfSecondsLeft) {
        if (state.QuitClicked || state.StayOpen) {
            break;
        }
        if (halfSecondsLeft % 2 == 0) {
            host.SetStatus(CountdownText(halfSecondsLeft / 2));
        }
        host.Wait(0.5f);
        if (host.IsClosed()) {
            return; // closed during the wait: the window is gone
        }
    }
    host.SetPointer(MousePointer::Default);
    if (!state.StayOpen) {
        host.ProgExit();
        return;
    }
    host.SetStatus(L"");
    host.FocusResults();
}

} // namespace dr
