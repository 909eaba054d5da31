// The introduction shown at the first start: what the program is about to do,
// and the choice to skip this window on later starts.
#pragma once

#include "common/Window.h"

#include <functional>

namespace dr {

inline constexpr wchar_t kIntroText[] =
    L"This program will delete all the Temporary Internet "
    L"Files (IE and Firefox) and Windows Temp files for all user profiles on this computer.  "
    L"To have the program run in automatic mode (no prompting at all), "
    L"check on the option box below.";

class frmIntro : public Window {
  public:
    // `proceed` opens the main window after the introduction has gone.
    explicit frmIntro(std::function<void()> proceed) : proceed_(std::move(proceed)) {}

    // Creates the window, centred on the screen, and shows it modeless.
    bool Load();

    void Form_Load();
    // Stores the choice: "N" when the box is ticked, else "Y".
    void UpdateIniFile();
    void cmdProceed_Click();
    void cmdQuit_Click();

  protected:
    void OnCreate() override;
    void OnCommand(int id, int code, HWND control) override;
    void OnDestroy() override;

  private:
    std::function<void()> proceed_;
    bool proceeding_ = false;
};

} // namespace dr
