/*
 * Shows that the running version is current and offers the automatic check; OnCreate builds the
 * controls and Load fills in the program name. QueryUnload reads the checkbox and is called from
 * HandleMessage on WM_DESTROY. The answer therefore reaches the shared record whether OK, Escape,
 * the title bar or the destructor ends the dialog.
 */
#include "update/frmAutoUpdateVersionIsCurrent.h"

#include "update/UpdateResources.h"

namespace dr {

frmAutoUpdateVersionIsCurrent::frmAutoUpdateVersionIsCurrent(UpdateInfoRecord& info)
    : UpdateDialog(L"Version Is Current", 5085, 2355, cmdOK), info_(info) {}

void frmAutoUpdateVersionIsCurrent::OnCreate() {
    const ControlLayout controls[] = {
        {picCheckedShieldGreen, L"STATIC", L"", SS_ICON | SS_CENTERIMAGE | SS_REALSIZEIMAGE, 0, 240,
         360, kShieldTwips, kShieldTwips},
        {lblNoUPdatesAvailable, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, 1200, 360, 3495, 495},
        // Two lines high: in the dialog font its text is wider than the box.
        {chkAutoCheck, L"BUTTON", L"Automatically check for updates in future",
         WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE, 0, 1200, 960, 3615, 495},
        {cmdOK, L"BUTTON", L"&OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 3840, 1680, 855, 375},
    };
    for (const ControlLayout& control : controls) {
        AddControl(control);
    }
    SetPicture(picCheckedShieldGreen, IDI_CHECKED_SHIELD_GREEN);
}

void frmAutoUpdateVersionIsCurrent::Load() {
    SetControlText(lblNoUPdatesAvailable, L"No updates are available -- "
                                          L"you have the current version of " +
                                              info_.ProgramName + L"!");
}

void frmAutoUpdateVersionIsCurrent::OnCommand(int id, int code, HWND) {
    // Only clicks on OK act here; the checkbox toggles itself as BS_AUTOCHECKBOX.
    if (id == cmdOK && code == BN_CLICKED) {
        cmdOK_Click();
    }
}

void frmAutoUpdateVersionIsCurrent::cmdOK_Click() {
    Destroy();
}

void frmAutoUpdateVersionIsCurrent::QueryUnload() {
    // An unticked box leaves AutoCheck as it was and never writes an explicit no.
    if (::SendMessageW(Control(chkAutoCheck), BM_GETCHECK, 0, 0) == BST_CHECKED) {
        info_.AutoCheck = L"Y";
    }
}

LRESULT frmAutoUpdateVersionIsCurrent::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_DESTROY reaches the dialog before its controls go, on every way out.
    if (message == WM_DESTROY) {
        QueryUnload();
    }
    return UpdateDialog::HandleMessage(message, wParam, lParam);
}

} // namespace dr
