// What the cleanup run needs of the main window. frmDustraven implements it;
// tests run the same logic with a recorder in its place.
#pragma once

#include "common/Pointer.h"

#include <string>

namespace dr {

class RunHost {
  public:
    virtual ~RunHost() = default;

    // UpdateResults: appends the line and CR LF to txtResults and repaints it
    // at once.
    virtual void UpdateResults(const std::wstring& line) = 0;
    virtual void ClearResults() = 0;
    virtual std::wstring ResultsText() const = 0;
    // Puts the caret of txtResults after its last character.
    virtual void ShowResultsEnd() = 0;
    virtual void FocusResults() = 0;

    // Sets txtStatusMsg and repaints it at once.
    virtual void SetStatus(const std::wstring& text) = 0;
    virtual std::wstring StatusText() const = 0;

    virtual void SetPointer(MousePointer pointer) = 0;
    virtual void RepaintWindow() = 0;

    // Enables cmdQuit and gives it the focus.
    virtual void EnableQuit() = 0;
    // Disables cmdQuit while the run works.
    virtual void DisableQuit() = 0;

    // Handles the pending window events once.
    virtual void PumpEvents() = 0;
    // WaitSeconds: waits, handling window events meanwhile.
    virtual void Wait(float seconds) = 0;

    // ProgExit: closes the log when it is open, then closes the window. May run
    // twice in one shutdown.
    virtual void ProgExit() = 0;
    // The window has been closed: the run must not touch it any more.
    virtual bool IsClosed() const = 0;
};

} // namespace dr
