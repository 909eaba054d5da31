// The main window: the results and status boxes, the Quit button and the Help
// menu. Its first activation performs the cleanup run (cleanup/RunDriver.h);
// the window itself only shows what the run reports and notes the user's
// clicks in the run state.
#pragma once

#include "cleanup/RunDriver.h"
#include "cleanup/RunHost.h"
#include "cleanup/RunState.h"
#include "common/Window.h"

#include <functional>

namespace dr {

class frmDustraven : public Window, public RunHost {
  public:
    explicit frmDustraven(RunGlobals& globals,
                          std::function<RunInputs()> inputs = &ProgramRunInputs);

    // Creates the window and shows it modeless; the run starts at its first
    // activation. False when the window cannot be created.
    bool Load();

    const RunState& State() const { return state_; }

    // RunHost
    void UpdateResults(const std::wstring& line) override;
    void ClearResults() override;
    std::wstring ResultsText() const override;
    void ShowResultsEnd() override;
    void FocusResults() override;
    void SetStatus(const std::wstring& text) override;
    std::wstring StatusText() const override;
    void SetPointer(MousePointer pointer) override;
    void RepaintWindow() override;
    void EnableQuit() override;
    void DisableQuit() override;
    void PumpEvents() override;
    void Wait(float seconds) override;
    void ProgExit() override;
    bool IsClosed() const override { return hwnd() == nullptr; }

    // Event handlers.
    void Form_Load();
    void Form_Activate();
    void Form_Click();
    void Form_QueryUnload();
    void cmdQuit_Click();
    void txtResults_Click();
    void txtStatusMsg_Click();
    void mnuHelp_Click();
    void mnuReadMeFile_Click();
    void mnuCheckForUpdate_Click();
    void mnuAbout_Click();

  protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCreate() override;
    void OnCommand(int id, int code, HWND control) override;
    void OnClose() override { Form_QueryUnload(); }
    void OnDestroy() override;

  private:
    void RunFirstActivation();
    void PaintRule(HDC dc);

    RunGlobals& globals_;
    std::function<RunInputs()> inputs_;
    RunState state_;
    bool formButtonDown_ = false;
};

} // namespace dr
