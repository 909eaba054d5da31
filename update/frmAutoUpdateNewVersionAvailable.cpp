#include "update/frmAutoUpdateNewVersionAvailable.h"

#include "update/UpdateResources.h"

namespace dr {

namespace {
constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
constexpr DWORD kVersion = kLabel | SS_ENDELLIPSIS;
constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
} // namespace

frmAutoUpdateNewVersionAvailable::frmAutoUpdateNewVersionAvailable(UpdateInfoRecord& info)
    : UpdateDialog(L"New Version Available", 5790, 3075, cmdYes), info_(info) {}

void frmAutoUpdateNewVersionAvailable::OnCreate() {
    // The two captions in front of the versions reach to the versions, the
    // versions to the right margin, and the question may take two lines: the
    // dialog font is wider than the one the original layout was made for, and
    // no text may be cut off. A version from the server too long even for
    // that ends in an ellipsis.
    const ControlLayout controls[] = {
        {picWarningShieldGrey, L"STATIC", L"", SS_ICON | SS_CENTERIMAGE | SS_REALSIZEIMAGE, 0, 240,
         360, kShieldTwips, kShieldTwips},
        {lblNewVersionAvailable, L"STATIC", L"", kLabel, 0, 1320, 360, 4095, 255},
        {lblYourVersionIs, L"STATIC", L"Your version is:", kLabel, 0, 1560, 840, 1620, 255},
        {lblYourVersion, L"STATIC", L"", kVersion, 0, 3240, 840, 2430, 255},
        {lblCUrrentVersionIs, L"STATIC", L"Current version is:", kLabel, 0, 1560, 1200, 1620, 255},
        {lblCurrentVersion, L"STATIC", L"", kVersion, 0, 3240, 1200, 2430, 255},
        {lblDownloadIt, L"STATIC", L"", kLabel, 0, 1320, 1680, 4095, 495},
        {cmdYes, L"BUTTON", L"&Yes", kButton | BS_DEFPUSHBUTTON, 0, 3240, 2280, 975, 375},
        {cmdNo, L"BUTTON", L"&No", kButton, 0, 4560, 2280, 855, 375},
    };
    for (const ControlLayout& control : controls) {
        AddControl(control);
    }
    SetPicture(picWarningShieldGrey, IDI_WARNING_SHIELD_GREY);
}

void frmAutoUpdateNewVersionAvailable::Load() {
    SetControlText(lblNewVersionAvailable,
                   L"A new version of " + info_.ProgramName + L" is available.");
    SetControlText(lblYourVersion, info_.YourVersion);
    SetControlText(lblCurrentVersion, info_.CurrentVersion);
    SetControlText(lblDownloadIt, L"Would you like to visit the website now to download it?");
}

void frmAutoUpdateNewVersionAvailable::OnCommand(int id, int code, HWND) {
    if (code != BN_CLICKED) {
        return;
    }
    if (id == cmdYes) {
        cmdYes_Click();
    } else if (id == cmdNo) {
        cmdNo_Click();
    }
}

void frmAutoUpdateNewVersionAvailable::cmdYes_Click() {
    info_.DownloadIt = L"Y";
    Destroy();
}

void frmAutoUpdateNewVersionAvailable::cmdNo_Click() {
    Destroy();
}

} // namespace dr
