#include "help/frmAbout.h"

#include "BuildSettings.h"
#include "common/Pointer.h"
#include "help/HelpMenu.h"
#include "help/HelpResources.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace dr {

namespace {

constexpr wchar_t kSysInfoKey[] = L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr wchar_t kSysInfoLocationKey[] = L"SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr wchar_t kSysInfoUnavailable[] = L"System Information Is Unavailable At This Time";
// Values longer than this many characters count as missing.
constexpr DWORD kValueCapacity = 1024;

// Starts `program` in a normal window that may take the input focus, without
// waiting for it. The path names the program exactly: it is not parsed as a
// command line, so blanks in it cannot make another program start.
bool StartProgram(const std::wstring& program) {
    if (program.empty()) {
        return false;
    }
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        return false;
    }
    ::AllowSetForegroundWindow(process.dwProcessId);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

// An ordinary file: found, and neither a folder nor hidden nor system.
bool IsOrdinaryFile(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    FindHandle search(::FindFirstFileW(path.c_str(), &data));
    if (!search) {
        return false;
    }
    constexpr DWORD kNotOrdinary =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (data.dwFileAttributes & kNotOrdinary) == 0;
}

HCURSOR HandPointer() {
    return ::LoadCursorW(AppInstance(), MAKEINTRESOURCEW(IDC_HAND_POINTER));
}

} // namespace

frmAbout::~frmAbout() {
    // The window goes before the link binders, so that no message reaches a
    // binder that is gone.
    Destroy();
}

bool frmAbout::Create(HWND owner) {
    WindowLayout layout;
    layout.caption = std::wstring(L"About ") + kAppTitle;
    layout.clientWidth = 5730;
    layout.clientHeight = 3885;
    layout.outerSize = true;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    layout.exStyle = WS_EX_DLGMODALFRAME;
    return Window::Create(layout, owner);
}

void frmAbout::OnCreate() {
    constexpr DWORD kText = SS_LEFT | SS_NOPREFIX;
    // Links keep to one line: an address too long for its room ends in an
    // ellipsis, and a click still opens all of it.
    constexpr DWORD kLink = SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_NOPREFIX | SS_NOTIFY;
    constexpr int kButtonsLeft = 4245;
    constexpr int kLinksLeft = 1200;
    constexpr int kGap = 60;
    AddControl({picIcon, L"STATIC", L"", SS_ICON, 0, 240, 240, 480, 480});
    AddControl({lblTitle, L"STATIC", L"", kText, 0, 1050, 240, 4365, 480});
    AddControl({lblVersion, L"STATIC", L"", kText, 0, 1050, 780, 3885, 225});
    AddControl({lblDescription, L"STATIC", L"", kText, 0, 1050, 1290, 3885, 765});
    AddControl(OneLine(
        {lblTechSupport, L"STATIC", L"Tech Support:", SS_LEFTNOWORDWRAP, 0, 240, 2400, 1095, 255},
        kButtonsLeft - kGap));
    AddControl(OneLine({lblWeb, L"STATIC", L"Web:", SS_LEFTNOWORDWRAP, 0, 480, 2760, 615, 255},
                       kLinksLeft - kGap));
    AddControl(OneLine(
        {lblWebLink, L"STATIC", DR_PRODUCT_WEB_ADDRESS, kLink, 0, kLinksLeft, 2760, 2415, 255},
        kButtonsLeft - kGap));
    AddControl(OneLine({lblEmail, L"STATIC", L"E-Mail:", SS_LEFTNOWORDWRAP, 0, 480, 3120, 495, 255},
                       kLinksLeft - kGap));
    AddControl(
        OneLine({lblEmailLink, L"STATIC", DR_SUPPORT_EMAIL, kLink, 0, kLinksLeft, 3120, 2295, 255},
                kButtonsLeft - kGap));
    AddControl(
        {cmdOK, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, kButtonsLeft, 2625, 1260, 345});
    AddControl({cmdSysInfo, L"BUTTON", L"&System Info...", BS_PUSHBUTTON | WS_TABSTOP, 0, 4260,
                3075, 1245, 345});
    ShowIcon();

    SetAboutInfo(hwnd(), titleFont_);
    if (!WebHyperlink) {
        WebHyperlink = std::make_unique<HyperText>();
    }
    WebHyperlink->CreateHyper(Control(lblWebLink));
    if (!EmailHyperlink) {
        EmailHyperlink = std::make_unique<HyperText>();
    }
    EmailHyperlink->CreateHyper(Control(lblEmailLink));
    ::SetFocus(Control(cmdOK));
}

ControlLayout frmAbout::OneLine(ControlLayout layout, int maxRight) const {
    // The widths are those of a narrow system font; a wider one would wrap
    // these one-line texts into a second line that does not show.
    const int needed = Twips(TextExtent(layout.text).cx + 1);
    layout.width = std::min(std::max(layout.width, needed), maxRight - layout.left);
    return layout;
}

void frmAbout::ShowIcon() {
    const int size = Px(480);
    ::SendMessageW(Control(picIcon), STM_SETICON, reinterpret_cast<WPARAM>(AppIcon(size)), 0);
}

void frmAbout::OnDpiChanged() {
    ShowIcon();
    SetAboutInfo(hwnd(), titleFont_);
}

void frmAbout::OnCommand(int id, int code, HWND) {
    if (code != BN_CLICKED) {
        return;
    }
    switch (id) {
    case cmdOK:
    case IDCANCEL: // Escape: OK is the cancel button too
        cmdOK_Click();
        break;
    case cmdSysInfo:
        cmdSysInfo_Click();
        break;
    default:
        break;
    }
}

void frmAbout::cmdOK_Click() {
    Destroy();
}

void frmAbout::cmdSysInfo_Click() {
    StartSysInfo();
}

LRESULT frmAbout::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(hwnd(), &paint);
        PaintSeparator(dc);
        ::EndPaint(hwnd(), &paint);
        return 0;
    }
    case DM_GETDEFID:
        return MAKELRESULT(cmdOK, DC_HASDEFID);
    case WM_SETCURSOR: {
        if (ApplyAppPointer()) {
            return TRUE;
        }
        // The link labels carry the pointing hand as their own pointer.
        const HWND over = reinterpret_cast<HWND>(wParam);
        if (LOWORD(lParam) == HTCLIENT &&
            (over == Control(lblWebLink) || over == Control(lblEmailLink))) {
            if (HCURSOR hand = HandPointer()) {
                ::SetCursor(hand);
                return TRUE;
            }
        }
        return DefaultHandling(message, wParam, lParam);
    }
    default:
        return Window::HandleMessage(message, wParam, lParam);
    }
}

void frmAbout::PaintSeparator(HDC dc) {
    // An etched line: a grey line over a white one twice as thick.
    const int unit = std::max(1, static_cast<int>(dpi()) / 96);
    const RECT grey{Px(90), Px(2205), Px(5654), Px(2205) + unit};
    const RECT white{Px(105), Px(2220), Px(5654), Px(2220) + 2 * unit};
    GdiObject greyBrush(::CreateSolidBrush(RGB(128, 128, 128)));
    ::FillRect(dc, &white, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::FillRect(dc, &grey, static_cast<HBRUSH>(greyBrush.get()));
}

void frmAbout::StartSysInfo() {
    try {
        std::wstring program;
        if (GetKeyValue(HKEY_LOCAL_MACHINE, kSysInfoKey, L"PATH", program)) {
            // The path is used as it is, with no fall-back when it fails.
            if (StartProgram(program)) {
                return;
            }
        } else if (GetKeyValue(HKEY_LOCAL_MACHINE, kSysInfoLocationKey, L"MSINFO", program)) {
            program += L"\\MSINFO32.EXE";
            if (IsOrdinaryFile(program) && StartProgram(program)) {
                return;
            }
        }
    } catch (const std::exception&) {
        // Any failure ends in the same message.
    }
    ShowMessage(hwnd(), kSysInfoUnavailable, kAppTitle, 0);
}

bool frmAbout::GetKeyValue(HKEY KeyRoot, const std::wstring& KeyName, const std::wstring& SubKeyRef,
                           std::wstring& KeyVal) {
    // Reading is all this needs, so a standard user can read the key too.
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(KeyRoot, KeyName.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }
    RegKey key(opened);

    std::vector<wchar_t> buffer(kValueCapacity, L'\0');
    DWORD size = kValueCapacity * sizeof(wchar_t);
    DWORD type = 0;
    if (::RegQueryValueExW(key.get(), SubKeyRef.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }
    if (size == 0) {
        throw std::runtime_error("registry value of size 0");
    }

    if (type == REG_SZ) {
        std::wstring text(buffer.data(), size / sizeof(wchar_t));
        if (!text.empty() && text.back() == L'\0') {
            text.pop_back();
        }
        KeyVal = text;
    } else if (type == REG_DWORD) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
        static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
        std::wstring text = L"&h";
        for (int at = 3; at >= 0; --at) { // most significant byte first
            text += kDigits[bytes[at] >> 4];
            text += kDigits[bytes[at] & 0x0F];
        }
        KeyVal = text;
    }
    return true;
}

void ShowAboutBox() {
    HWND owner = ::GetActiveWindow();
    frmAbout about;
    if (about.Create(owner)) {
        about.ShowModal(owner);
    }
}

} // namespace dr
