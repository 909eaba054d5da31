#include "app/frmIntro.h"

#include "app/IntroIds.h"
#include "settings/Settings.h"

namespace dr {

using namespace IntroId;

namespace {
constexpr wchar_t kDoNotShowText[] = L"Do not show this dialog again (always run in auto mode)";
constexpr int kCheckGap = 90; // twips between the check mark and its caption
} // namespace

bool frmIntro::Load() {
    WindowLayout layout;
    layout.caption = kAppTitle;
    // The client area: as the whole window's size the buttons would not fit.
    layout.clientWidth = 5145;
    layout.clientHeight = 2820;
    if (!Create(layout, nullptr)) {
        return false;
    }
    Form_Load();
    Show();
    return true;
}

void frmIntro::OnCreate() {
    AddControl({lblIntro, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0, 360, 360, 4455, 1095});
    // One line, as laid out for a narrow font. A system font too wide for the
    // caption on one line would cut it off: the box then takes the label's
    // width and two lines, around the same middle.
    ControlLayout check{chkDoNotShow, L"BUTTON", kDoNotShowText, BS_AUTOCHECKBOX | WS_TABSTOP, 0,
                      360, 1680, 4335, 255};
    const SIZE caption = TextExtent(kDoNotShowText);
    const int glyph = ::GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi()) + Px(kCheckGap);
    if (caption.cx + glyph > Px(check.width)) {
        const int middle = check.top + check.height / 2;
        check.style |= BS_MULTILINE;
        check.width = 4455;
        check.height = Twips(2 * caption.cy + 4);
        check.top = middle - check.height / 2;
    }
    AddControl(check);
    AddControl({cmdProceed, L"BUTTON", L"&Proceed", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 1680,
                2160, 855, 375});
    AddControl({cmdQuit, L"BUTTON", L"&Quit", BS_PUSHBUTTON | WS_TABSTOP, 0, 2640, 2160, 855,
                375});
    // Enter proceeds: going on is what the window is for.
    SetDefaultButton(cmdProceed);
    SetInitialFocus(cmdProceed);
}

void frmIntro::Form_Load() {
    SetControlText(lblIntro, kIntroText);
    SetChecked(chkDoNotShow, false);
}

void frmIntro::UpdateIniFile() {
    const wchar_t* value = IsChecked(chkDoNotShow) ? L"N" : L"Y";
    WriteIniString(IniFilePath, ini::kMain, ini::kOpeningPrompt, value);
}

void frmIntro::cmdProceed_Click() {
    UpdateIniFile();
    proceeding_ = true;
    Destroy();
    if (proceed_) {
        proceed_();
    }
}

void frmIntro::cmdQuit_Click() {
    UpdateIniFile();
    Destroy(); // the program ends with its last window
}

void frmIntro::OnCommand(int id, int code, HWND /*control*/) {
    if (code != BN_CLICKED) {
        return;
    }
    if (id == cmdProceed) {
        cmdProceed_Click();
    } else if (id == cmdQuit) {
        cmdQuit_Click();
    }
}

void frmIntro::OnDestroy() {
    if (!proceeding_) {
        ::PostQuitMessage(0);
    }
}

} // namespace dr
