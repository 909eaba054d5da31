#include "cleanup/frmDustraven.h"

#include "cleanup/EndOfRun.h"
#include "cleanup/MainWindowIds.h"
#include "common/Events.h"
#include "common/Menu.h"
#include "common/ProcLib.h"
#include "common/TextBox.h"
#include "common/ViewDocument.h"
#include "help/HelpMenu.h"
#include "settings/Settings.h"
#include "update/AutoUpdateCheck.h"

#include <algorithm>

namespace dr {

namespace {

using namespace MainWindowId;

// Posted at the first activation: the run starts from its own message rather
// than from inside WM_ACTIVATE, which the system sends in the middle of
// showing the window.
constexpr UINT kStartRun = WM_APP + 1;

constexpr int kClientWidth = 4995; // twips
constexpr int kClientHeight = 3540;
constexpr int kRuleLength = 5040;
constexpr int kRuleGap = 10; // Line2 lies this far under Line1
constexpr int kHairline = 15; // one pixel at 96 DPI
constexpr int kEditMargins = 150; // room an edit control keeps beside its text

} // namespace

frmDustraven::frmDustraven(RunGlobals& globals, std::function<RunInputs()> inputs)
    : globals_(globals), inputs_(std::move(inputs)) {}

bool frmDustraven::Load() {
    WindowLayout layout;
    layout.caption = kAppTitle;
    layout.clientWidth = kClientWidth;
    layout.clientHeight = kClientHeight;
    layout.menu = CreateMenuBar({{L"&Help",
                                {{mnuReadMeFile, L"&ReadMe file"},
                                 {mnuCheckForUpdate, L"&Check For Update"},
                                 {mnuAbout, L"&About"}}}});
    if (!Create(layout, nullptr)) {
        ::DestroyMenu(layout.menu);
        return false;
    }
    Form_Load();
    Show();
    return true;
}

void frmDustraven::OnCreate() {
    AddControl({txtResults, L"EDIT", L"",
                ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 360,
                360, 4215, 1815});
    // One line high, as laid out for a narrow font. A system font too wide for
    // the countdown text on one line would cut it off: the box then wraps it
    // over two lines, in the room above Quit.
    ControlLayout status{txtStatusMsg, L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, 0, 360, 2280,
                       4455, 285};
    const SIZE countdown = TextExtent(end_text::CountdownText(10));
    if (countdown.cx + Px(kEditMargins) > Px(status.width)) {
        status.style = ES_MULTILINE | WS_TABSTOP;
        status.height = Twips(2 * countdown.cy + 4);
    }
    AddControl(status);
    // Quit starts disabled, as the run keeps it until its end: enabled, it
    // tells that the run has ended.
    AddControl({cmdQuit, L"BUTTON", L"&Quit", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, 2010,
                2880, 975, 375});
    // The results of a large run go beyond the default limit of an edit control.
    ::SendMessageW(Control(txtResults), EM_SETLIMITTEXT, 0, 0);
    MakeKeyProofTextBox(Control(txtResults), [this] { txtResults_Click(); });
    MakeKeyProofTextBox(Control(txtStatusMsg), [this] { txtStatusMsg_Click(); });
    SetInitialFocus(txtResults);
}

// --- RunHost -------------------------------------------------------------

void frmDustraven::UpdateResults(const std::wstring& line) {
    SetControlText(txtResults, ControlText(txtResults) + line + L"\r\n");
    RepaintControl(txtResults);
}

void frmDustraven::ClearResults() {
    SetControlText(txtResults, L"");
    RepaintControl(txtResults);
}

std::wstring frmDustraven::ResultsText() const { return ControlText(txtResults); }

void frmDustraven::ShowResultsEnd() { MoveCaretToEnd(txtResults); }

void frmDustraven::FocusResults() { FocusControl(txtResults); }

void frmDustraven::SetStatus(const std::wstring& text) {
    SetControlText(txtStatusMsg, text);
    RepaintControl(txtStatusMsg);
}

std::wstring frmDustraven::StatusText() const { return ControlText(txtStatusMsg); }

void frmDustraven::SetPointer(MousePointer pointer) { SetAppPointer(pointer); }

void frmDustraven::RepaintWindow() { RepaintAll(); }

void frmDustraven::EnableQuit() {
    EnableControl(cmdQuit, true);
    FocusControl(cmdQuit);
}

void frmDustraven::DisableQuit() { EnableControl(cmdQuit, false); }

void frmDustraven::PumpEvents() { ::dr::PumpEvents(); }

void frmDustraven::Wait(float seconds) { WaitSeconds(seconds); }

void frmDustraven::ProgExit() {
    if (globals_.LogEnabled) {
        globals_.LogFile.Close();
    }
    Destroy();
}

// --- Events --------------------------------------------------------------

void frmDustraven::Form_Load() { state_.FirstActivate = true; }

void frmDustraven::Form_Activate() {
    if (state_.FirstActivate) {
        ::PostMessageW(hwnd(), kStartRun, 0, 0);
    }
}

void frmDustraven::RunFirstActivation() {
    // Activations between the post and now posted again: only one run.
    if (!state_.FirstActivate) {
        return;
    }
    RunValues values;
    RunContext run{globals_, state_, values, *this};
    RunCleanup(run, inputs_());
}

void frmDustraven::Form_Click() { state_.StayOpen = true; }

void frmDustraven::Form_QueryUnload() { ProgExit(); }

void frmDustraven::cmdQuit_Click() {
    state_.QuitClicked = true;
    DisableQuit();
    if (state_.StayOpen) {
        ProgExit();
    }
}

void frmDustraven::txtResults_Click() { state_.StayOpen = true; }

void frmDustraven::txtStatusMsg_Click() { state_.StayOpen = true; }

void frmDustraven::mnuHelp_Click() {
    state_.StayOpen = true;
    SetStatus(L"");
}

void frmDustraven::mnuReadMeFile_Click() { ViewDocument(ExeFolder() + L"\\readme.txt"); }

void frmDustraven::mnuCheckForUpdate_Click() {
    bool wanted = false;
    CheckForUpdate(false, wanted);
    if (wanted) {
        WriteIniString(IniFilePath, ini::kMain, ini::kAutoUpdateCheck, L"Y");
    }
}

void frmDustraven::mnuAbout_Click() { ShowAboutBox(); }

void frmDustraven::OnCommand(int id, int code, HWND /*control*/) {
    switch (id) {
    case cmdQuit:
        if (code == BN_CLICKED) {
            cmdQuit_Click();
        }
        break;
    case mnuReadMeFile:
        mnuReadMeFile_Click();
        break;
    case mnuCheckForUpdate:
        mnuCheckForUpdate_Click();
        break;
    case mnuAbout:
        mnuAbout_Click();
        break;
    default:
        break;
    }
}

void frmDustraven::OnDestroy() {
    // The main window is the program's last window: the program ends with it.
    ::PostQuitMessage(0);
}

void frmDustraven::PaintRule(HDC dc) {
    // Line1 in the default line colour with Line2 in the window colour under
    // it: an etched rule under the menu bar.
    const int thickness = std::max(1, Px(kHairline));
    const int gap = std::max(thickness, Px(kRuleGap));
    RECT line1{0, 0, Px(kRuleLength), thickness};
    RECT line2{0, gap, Px(kRuleLength), gap + thickness};
    ::FillRect(dc, &line1, ::GetSysColorBrush(COLOR_WINDOWTEXT));
    ::FillRect(dc, &line2, ::GetSysColorBrush(COLOR_WINDOW));
}

LRESULT frmDustraven::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE: {
        const LRESULT result = Window::HandleMessage(message, wParam, lParam);
        if (LOWORD(wParam) != WA_INACTIVE) {
            Form_Activate();
        }
        return result;
    }
    case kStartRun:
        RunFirstActivation();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(hwnd(), &paint);
        PaintRule(dc);
        ::EndPaint(hwnd(), &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        formButtonDown_ = true;
        return 0;
    case WM_LBUTTONUP:
        if (formButtonDown_) {
            formButtonDown_ = false;
            Form_Click();
        }
        return 0;
    case WM_INITMENUPOPUP:
        // Opening the Help menu (not the window menu).
        if (HIWORD(lParam) == 0 &&
            reinterpret_cast<HMENU>(wParam) == ::GetSubMenu(::GetMenu(hwnd()), 0)) {
            mnuHelp_Click();
        }
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == Control(txtStatusMsg)) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(dc, ::GetSysColor(COLOR_BACKGROUND));
            ::SetBkColor(dc, ::GetSysColor(COLOR_MENU));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_MENU));
        }
        break;
    case WM_ENDSESSION:
        // The system is shutting down: close the log as any other close would.
        if (wParam != FALSE) {
            ProgExit();
        }
        return 0;
    default:
        break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

} // namespace dr
