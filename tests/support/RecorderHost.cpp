/*
 * Records each RunHost call of the run logic: every override appends one entry to events and
 * updates its own field, and PumpEvents and Wait then call the test's hooks so a test can act
 * mid-run. ProgExit also closes the log when globals were given.
 */
#include "tests/support/RecorderHost.h"

#include <sstream>

namespace drtest {

std::wstring PointerName(dr::MousePointer pointer) {
    switch (pointer) {
    case dr::MousePointer::Default:
        return L"Default";
    case dr::MousePointer::Hourglass:
        return L"Hourglass";
    case dr::MousePointer::ArrowHourglass:
        return L"ArrowHourglass";
    case dr::MousePointer::Custom:
        return L"Custom";
    }
    // Values outside the four named pointers give "?".
    return L"?";
}

std::vector<std::wstring> RecorderHost::EventsStartingWith(std::wstring_view prefix) const {
    std::vector<std::wstring> found;
    for (const auto& event : events) {
        if (event.starts_with(prefix)) {
            found.push_back(event);
        }
    }
    return found;
}

void RecorderHost::UpdateResults(const std::wstring& line) {
    // results mirrors the box with CR LF endings and is emptied by ClearResults; lines keeps every
    // line across clears.
    results += line + L"\r\n";
    lines.push_back(line);
    events.push_back(L"results:" + line);
}

void RecorderHost::ClearResults() {
    results.clear();
    events.push_back(L"clear");
}

void RecorderHost::SetStatus(const std::wstring& text) {
    status = text;
    statuses.push_back(text);
    events.push_back(L"status:" + text);
}

void RecorderHost::SetPointer(dr::MousePointer pointer) {
    pointers.push_back(pointer);
    events.push_back(L"pointer:" + PointerName(pointer));
}

void RecorderHost::EnableQuit() {
    quitEnabled = true;
    events.push_back(L"enableQuit");
}

void RecorderHost::DisableQuit() {
    quitEnabled = false;
    events.push_back(L"disableQuit");
}

void RecorderHost::PumpEvents() {
    ++pumps;
    events.push_back(L"pump");
    if (onPump) {
        // pumps is increased first, so the first pump calls onPump with 1.
        onPump(pumps);
    }
}

void RecorderHost::Wait(float seconds) {
    waits.push_back(seconds);
    std::wostringstream text;
    // Default stream formatting: 0.5 gives "wait:0.5" and 1.0 gives "wait:1".
    text << L"wait:" << seconds;
    events.push_back(text.str());
    if (onWait) {
        // n is the count after this wait is stored, so it is 1-based.
        onWait(static_cast<int>(waits.size()), seconds);
    }
}

void RecorderHost::ProgExit() {
    ++progExits;
    events.push_back(L"progExit");
    // The log is closed only with globals and logging on; closed is set either way, so IsClosed
    // reports true.
    if (globals_ != nullptr && globals_->LogEnabled) {
        globals_->LogFile.Close();
    }
    closed = true;
}

} // namespace drtest
