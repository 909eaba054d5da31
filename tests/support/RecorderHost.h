// A stand-in for the main window, so that the run logic can be tested without
// one. It records what the run shows and asks for, in order, and lets a test
// decide what happens while the run waits or pumps events (for example: the
// user clicks into the window at the third wait).
#pragma once

#include "cleanup/RunHost.h"
#include "cleanup/RunState.h"

#include <functional>
#include <string>
#include <vector>

namespace drtest {

class RecorderHost : public dr::RunHost {
  public:
    // With `globals`, ProgExit closes the log as the real window does.
    explicit RecorderHost(dr::RunGlobals* globals = nullptr) : globals_(globals) {}

    // Everything the run did, in order, one entry per call: "results:<line>",
    // "clear", "status:<text>", "pointer:<Default|Hourglass|ArrowHourglass|Custom>",
    // "repaint", "enableQuit", "disableQuit", "pump", "wait:<seconds>", "showEnd", "focusResults",
    // "progExit".
    std::vector<std::wstring> events;

    std::wstring results;               // the text of the results box (lines with CR LF)
    std::vector<std::wstring> lines;    // every UpdateResults line, clears ignored
    std::wstring status;                // the text of the status box
    std::vector<std::wstring> statuses; // every SetStatus text
    std::vector<dr::MousePointer> pointers;
    std::vector<float> waits;
    int pumps = 0;
    int progExits = 0;
    bool quitEnabled = false;
    bool closed = false;

    // Called during the n-th wait (1-based) and the n-th pump, before they return.
    std::function<void(int n, float seconds)> onWait;
    std::function<void(int n)> onPump;

    // The entries of `events` that start with `prefix`.
    std::vector<std::wstring> EventsStartingWith(std::wstring_view prefix) const;

    void UpdateResults(const std::wstring& line) override;
    void ClearResults() override;
    std::wstring ResultsText() const override { return results; }
    void ShowResultsEnd() override { events.push_back(L"showEnd"); }
    void FocusResults() override { events.push_back(L"focusResults"); }
    void SetStatus(const std::wstring& text) override;
    std::wstring StatusText() const override { return status; }
    void SetPointer(dr::MousePointer pointer) override;
    void RepaintWindow() override { events.push_back(L"repaint"); }
    void EnableQuit() override;
    void DisableQuit() override;
    void PumpEvents() override;
    void Wait(float seconds) override;
    void ProgExit() override;
    bool IsClosed() const override { return closed; }

  private:
    dr::RunGlobals* globals_;
};

std::wstring PointerName(dr::MousePointer pointer);

} // namespace drtest
