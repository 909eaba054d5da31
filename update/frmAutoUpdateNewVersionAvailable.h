// Tells the user that a newer version is offered, shows both versions and
// asks whether to visit the web site to download it. "&Yes" leaves "Y" in
// DownloadIt; "&No", Escape and the title-bar close leave it as it was.
#pragma once

#include "update/AutoUpdateCheck.h"
#include "update/UpdateDialog.h"

namespace dr {

class frmAutoUpdateNewVersionAvailable : public UpdateDialog {
  public:
    enum ControlId : int {
        picWarningShieldGrey = 10,
        lblNewVersionAvailable,
        lblYourVersionIs,
        lblYourVersion,
        lblCUrrentVersionIs,
        lblCurrentVersion,
        lblDownloadIt,
        cmdYes,
        cmdNo,
    };

    explicit frmAutoUpdateNewVersionAvailable(UpdateInfoRecord& info);

  protected:
    void OnCreate() override;
    void Load() override;
    void OnCommand(int id, int code, HWND control) override;

  private:
    void cmdYes_Click();
    void cmdNo_Click();

    UpdateInfoRecord& info_;
};

} // namespace dr
