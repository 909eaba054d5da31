// Tells the user that the running version is current and offers the
// automatic check at every run start. However the dialog is closed (OK,
// Enter, Escape, the title bar, or its owner going away), a ticked box leaves
// "Y" in AutoCheck.
#pragma once

#include "update/AutoUpdateCheck.h"
#include "update/UpdateDialog.h"

namespace dr {

class frmAutoUpdateVersionIsCurrent : public UpdateDialog {
  public:
    enum ControlId : int {
        picCheckedShieldGreen = 10,
        lblNoUPdatesAvailable,
        chkAutoCheck,
        cmdOK,
    };

    explicit frmAutoUpdateVersionIsCurrent(UpdateInfoRecord& info);
    // Closes a dialog still open while this class still handles its
    // messages, so that QueryUnload runs for that close too.
    ~frmAutoUpdateVersionIsCurrent() override { Destroy(); }

  protected:
    void OnCreate() override;
    void Load() override;
    void OnCommand(int id, int code, HWND control) override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void cmdOK_Click();
    // Runs on every close, while the controls still exist.
    void QueryUnload();

    UpdateInfoRecord& info_;
};

} // namespace dr
