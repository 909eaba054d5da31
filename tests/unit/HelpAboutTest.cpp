/*
 * Checks the about box: the version text, how an AboutInfo fills the caption and labels, the
 * layout and keyboard handling of frmAbout, registry reads through GetKeyValue, and how the System
 * Info button finds and starts its tool. Window tests build real windows, drive them with sent or
 * posted messages, and read the results back through Win32 calls such as GetWindowTextW and
 * WM_GETFONT. Registry tests write into scoped keys under HKEY_CURRENT_USER. The System Info tests
 * also route HKEY_LOCAL_MACHINE into such a key while the click is sent, and catch any message box
 * that appears.
 */
#include "help/AboutBox.h"
#include "help/frmAbout.h"

#include "BuildSettings.h"
#include "common/Events.h"
#include "tests/support/HelpMessageBox.h"
#include "tests/support/HelpRecorder.h"
#include "tests/support/HelpRegistry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>

using namespace dr;
using drtest::MessageBoxCatcher;
using drtest::TempDir;

namespace {

// The cases expect the build part to be dropped when revision is zero and otherwise padded to at
// least three digits, so 2 becomes 002, 45 becomes 045 and 1234 stays 1234; the minor number is
// never padded, so 10 reads 10.
TEST(HelpAbout, GetVersionTextFormatsMinorAndBuild) {
    const struct {
        int major, minor, revision;
        const wchar_t* text;
    } cases[] = {
        {2, 3, 2, L"Version 2.3 build 002"},
        {2, 3, 0, L"Version 2.3"}, // no build part at all
        {2, 0, 0, L"Version 2.0"},
        {2, 10, 45, L"Version 2.10 build 045"},
        {1, 3, 1234, L"Version 1.3 build 1234"},
        {0, 0, 999, L"Version 0.0 build 999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetVersionText(c.major, c.minor, c.revision), c.text);
    }
}

// Reads a window's caption into a zeroed 1024-character buffer, so a failed read yields an empty
// string and a longer text comes back cut to 1023 characters.
std::wstring TextOf(HWND window) {
    wchar_t buffer[1024] = {};
    ::GetWindowTextW(window, buffer, 1024);
    return buffer;
}

// Looks up the font a control reports through WM_GETFONT. A control on the system font reports
// null, GetObjectW then fails and the zeroed face comes back, whose weight of 0 is not FW_BOLD.
LOGFONTW FontOf(HWND control) {
    LOGFONTW face{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(face),
                 &face);
    return face;
}

// Any window with the three labels will do.
class LabelsWindow : public Window {
  public:
    // Create runs from this constructor, where the object is already a LabelsWindow, so a virtual
    // call to OnCreate made inside Create reaches the override below.
    explicit LabelsWindow(bool withLabels = true) : withLabels_(withLabels) {
        WindowLayout layout;
        // The caption starts as something other than what SetAboutInfo writes, so the caption
        // check proves it was replaced.
        layout.caption = L"Before";
        layout.clientWidth = 5000;
        layout.clientHeight = 2000;
        Create(layout, nullptr);
    }

  protected:
    // The labels carry the ids SetAboutInfo fills; with withLabels_ false none is added, so a test
    // can show that absent labels are passed over.
    void OnCreate() override {
        if (withLabels_) {
            AddControl({kLblTitle, L"STATIC", L"", SS_LEFT, 0, 0, 0, 4000, 400});
            AddControl({kLblVersion, L"STATIC", L"", SS_LEFT, 0, 0, 500, 4000, 400});
            AddControl({kLblDescription, L"STATIC", L"", SS_LEFT, 0, 0, 1000, 4000, 800});
        }
    }

  private:
    // Read by OnCreate, so it has to be set before Create runs; the member initializer in the
    // constructor takes care of that.
    bool withLabels_;
};

TEST(HelpAbout, SetAboutInfoFillsTheCaptionAndTheThreeLabels) {
    const struct {
        AboutInfo info;
        const wchar_t* title;
        const wchar_t* version;
        const wchar_t* description;
    } cases[] = {
        {{L"Dustraven", L"Temp file cleaner", L"Dustraven Software", L"(C) 2026", 2, 3, 2},
         L"Dustraven - Temp file cleaner",
         L"Version 2.3 build 002",
         L"Dustraven Software\r\n\r\n(C) 2026"},
        {{L"Dustraven", L"Dustraven", L"", L"(C) 2026", 2, 3, 0},
         L"Dustraven",
         L"Version 2.3",
         L"(C) 2026"},
        // Names differing in case only are both shown.
        {{L"Dustraven", L"dustraven", L"   ", L"(C) 2026", 1, 0, 5},
         L"Dustraven - dustraven",
         L"Version 1.0 build 005",
         L"(C) 2026"},
        // A company name is shown as it is, blanks included.
        {{L"", L"", L" Acme ", L"", 0, 0, 0}, L"", L"Version 0.0", L" Acme \r\n\r\n"},
    };
    for (const auto& c : cases) {
        LabelsWindow window;
        GdiObject titleFont;
        SetAboutInfo(window.hwnd(), c.info, titleFont);
        // The expected caption is the same fixed text in every case, even when the info's names
        // are empty.
        EXPECT_EQ(TextOf(window.hwnd()), L"About Dustraven");
        EXPECT_EQ(window.ControlText(kLblTitle), c.title);
        EXPECT_EQ(window.ControlText(kLblVersion), c.version);
        EXPECT_EQ(window.ControlText(kLblDescription), c.description);
        // The version label must not be bold; a label left on the system font also passes, because
        // FontOf then reports weight 0.
        EXPECT_EQ(FontOf(window.Control(kLblTitle)).lfWeight, FW_BOLD);
        EXPECT_NE(FontOf(window.Control(kLblVersion)).lfWeight, FW_BOLD);
    }

    // Only the caption can be checked here; the call has to return normally although none of the
    // three labels exists.
    LabelsWindow bare(false); // labels missing: passed over
    GdiObject titleFont;
    SetAboutInfo(bare.hwnd(), cases[0].info, titleFont);
    EXPECT_EQ(TextOf(bare.hwnd()), L"About Dustraven");
}

// Builds the real dialog with no owner. It checks the fixed texts, that OK is the default push
// button so Enter presses it, that the title is bold, and that only the two link labels are
// underlined, which needs both hyperlink binders to exist after Create.
TEST(HelpAbout, TheAboutBoxShowsItsLinksAndButtons) {
    frmAbout about;
    ASSERT_TRUE(about.Create(nullptr));
    EXPECT_EQ(TextOf(about.hwnd()), L"About Dustraven");
    EXPECT_EQ(about.ControlText(frmAbout::lblTechSupport), L"Tech Support:");
    EXPECT_EQ(about.ControlText(frmAbout::lblWeb), L"Web:");
    EXPECT_EQ(about.ControlText(frmAbout::lblEmail), L"E-Mail:");
    EXPECT_EQ(about.ControlText(frmAbout::lblWebLink), DR_PRODUCT_WEB_ADDRESS);
    EXPECT_EQ(about.ControlText(frmAbout::lblEmailLink), DR_SUPPORT_EMAIL);
    EXPECT_EQ(about.ControlText(frmAbout::cmdOK), L"OK");
    EXPECT_EQ(about.ControlText(frmAbout::cmdSysInfo), L"&System Info...");
    EXPECT_EQ(::GetWindowLongW(about.Control(frmAbout::cmdOK), GWL_STYLE) & BS_TYPEMASK,
              BS_DEFPUSHBUTTON);
    EXPECT_EQ(FontOf(about.Control(frmAbout::lblTitle)).lfWeight, FW_BOLD);
    EXPECT_TRUE(FontOf(about.Control(frmAbout::lblWebLink)).lfUnderline);
    EXPECT_TRUE(FontOf(about.Control(frmAbout::lblEmailLink)).lfUnderline);
    EXPECT_FALSE(FontOf(about.Control(frmAbout::lblWeb)).lfUnderline);
    ASSERT_TRUE(about.WebHyperlink && about.EmailHyperlink);

    // One-line texts show whole in the system's font, and none runs into its
    // neighbour on the right.
    auto placeOf = [&about](int id) {
        // Maps both corners of the screen rectangle into the dialog's client coordinates, so all
        // positions compare in the same space.
        RECT box;
        ::GetWindowRect(about.Control(id), &box);
        ::MapWindowPoints(nullptr, about.hwnd(), reinterpret_cast<POINT*>(&box), 2);
        return box;
    };
    auto textWidth = [&about](int id) {
        // Measures in the label's own font: a fresh DC starts with a default font, so the font
        // from WM_GETFONT is selected first, and the old one goes back before the DC is released.
        HDC dc = ::GetDC(about.Control(id));
        HGDIOBJ old = ::SelectObject(
            dc, reinterpret_cast<HFONT>(::SendMessageW(about.Control(id), WM_GETFONT, 0, 0)));
        const std::wstring text = about.ControlText(id);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(about.Control(id), dc);
        return size.cx;
    };
    // Each of these labels must be at least as wide as its text, or the text would be cut or
    // wrapped; streaming id names the failing control.
    for (int id :
         {frmAbout::lblTechSupport, frmAbout::lblWeb, frmAbout::lblEmail, frmAbout::lblEmailLink}) {
        const RECT place = placeOf(id);
        EXPECT_GE(place.right - place.left, textWidth(id)) << id;
    }
    // The strict comparisons demand at least a one-pixel gap between each label and whatever lies
    // to its right.
    EXPECT_LT(placeOf(frmAbout::lblWeb).right, placeOf(frmAbout::lblWebLink).left);
    EXPECT_LT(placeOf(frmAbout::lblEmail).right, placeOf(frmAbout::lblEmailLink).left);
    EXPECT_LT(placeOf(frmAbout::lblWebLink).right, placeOf(frmAbout::cmdOK).left);
    EXPECT_LT(placeOf(frmAbout::lblEmailLink).right, placeOf(frmAbout::cmdSysInfo).left);

    // Every control lies inside the window.
    RECT client;
    ::GetClientRect(about.hwnd(), &client);
    // Only right and bottom edges are compared, against a client rectangle that starts at 0,0, so
    // a control running past the right or bottom fails.
    for (int id : {frmAbout::lblDescription, frmAbout::lblEmailLink, frmAbout::cmdOK,
                   frmAbout::cmdSysInfo}) {
        RECT box;
        ::GetWindowRect(about.Control(id), &box);
        ::MapWindowPoints(nullptr, about.hwnd(), reinterpret_cast<POINT*>(&box), 2);
        EXPECT_LE(box.right, client.right) << id;
        EXPECT_LE(box.bottom, client.bottom) << id;
    }
}

// Each key gets a fresh dialog. The key messages are posted rather than sent, so they pass through
// the queue like real typing. The loop pumps events up to 100 times with 10 ms pauses, about one
// second, and stops early once hwnd() reads null, which the test takes as the dialog having
// closed.
TEST(HelpAbout, EnterAndEscapeCloseTheAboutBox) {
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        frmAbout about;
        ASSERT_TRUE(about.Create(nullptr));
        // Shown and given focus so the keys reach the OK button as they would from a user.
        about.Show();
        ::SetFocus(about.Control(frmAbout::cmdOK));
        ::PostMessageW(about.Control(frmAbout::cmdOK), WM_KEYDOWN, key, 0);
        ::PostMessageW(about.Control(frmAbout::cmdOK), WM_KEYUP, key, 0);
        for (int i = 0; i < 100 && about.hwnd() != nullptr; ++i) {
            PumpEvents();
            ::Sleep(10);
        }
        EXPECT_EQ(about.hwnd(), nullptr) << "key " << key;
    }
}

// The binder set before Create answers 42, above the 32 that counts as failure, so a click marks
// the link visited and turns it red. A second Create after Destroy must reuse that same binder and
// bind it again, which brings both links back to blue.
TEST(HelpAbout, ReopeningShowsTheLinksInTheLinkColourAgain) {
    frmAbout about;
    // Binders that exist are kept and bound again at every opening.
    about.WebHyperlink = std::make_unique<HyperText>();
    about.WebHyperlink->Open = [](const std::wstring&) -> INT_PTR { return 42; };
    HyperText* binder = about.WebHyperlink.get();

    // Asks the dialog's WM_CTLCOLORSTATIC handler to prepare a memory DC for the label, then reads
    // back the text colour it set.
    auto colorOf = [&about](int id) {
        HDC dc = ::CreateCompatibleDC(nullptr);
        ::SendMessageW(about.hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(about.Control(id)));
        const COLORREF color = ::GetTextColor(dc);
        ::DeleteDC(dc);
        return color;
    };
    ASSERT_TRUE(about.Create(nullptr));
    ::SendMessageW(about.Control(frmAbout::lblWebLink), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    // A button-down alone is expected to be enough for the open and the colour change.
    EXPECT_EQ(colorOf(frmAbout::lblWebLink), RGB(255, 0, 0));
    about.Destroy();

    ASSERT_TRUE(about.Create(nullptr));
    // Comparing raw pointers proves the binder was kept and not replaced by a new object.
    EXPECT_EQ(about.WebHyperlink.get(), binder);
    EXPECT_EQ(colorOf(frmAbout::lblWebLink), RGB(0, 0, 255));
    EXPECT_EQ(colorOf(frmAbout::lblEmailLink), RGB(0, 0, 255));
}

// Each test gets a scoped key under HKEY_CURRENT_USER and a dialog on which GetKeyValue is called
// without Create ever running.
class HelpAboutRegistry : public ::testing::Test {
  protected:
    drtest::ScopedKey key{L"Software\\DrTest\\AboutRegistry"};
    frmAbout about;
};

TEST_F(HelpAboutRegistry, GetKeyValueReadsTextsAndNumbers) {
    const std::wstring fits(1023, L'x'); // with its NUL: 1024 characters
    key.SetText(L"k", L"text", L"C:\\Tools\\info.exe");
    key.SetText(L"k", L"empty", L"");
    key.SetText(L"k", L"fits", fits);
    // 1100 characters is more than the 1024 that fit, so this value is expected to read as
    // missing.
    key.SetText(L"k", L"too long", std::wstring(1100, L'y'));
    // A DWORD comes back as &h followed by eight upper-case hex digits with leading zeros kept, so
    // 0x0102A0FF reads &h0102A0FF.
    const DWORD number = 0x0102A0FF;
    key.Set(L"k", L"number", REG_DWORD, &number, sizeof(number));
    const BYTE binary[] = {1, 2, 3};
    key.Set(L"k", L"binary", REG_BINARY, binary, sizeof(binary));
    // Path of the subkey k relative to HKEY_CURRENT_USER, which is the root every case passes.
    const std::wstring keyName = key.path() + L"\\k";

    const struct {
        const wchar_t* keyName; // null: the test key
        const wchar_t* value;
        bool read;
        std::wstring result;
    } cases[] = {
        {nullptr, L"text", true, L"C:\\Tools\\info.exe"},
        {nullptr, L"empty", true, L""},
        {nullptr, L"fits", true, fits},
        {nullptr, L"too long", false, L""}, // counts as missing
        {nullptr, L"missing", false, L""},
        {L"Software\\DrTest\\NoSuchKey", L"text", false, L""},
        {nullptr, L"number", true, L"&h0102A0FF"},
        {nullptr, L"binary", true, L"as before"}, // another type: left as it was
    };
    // Every case starts from the same text, so the expectations show what gets written. A failed
    // read leaves an empty string, while a value of another type returns true and leaves the text
    // untouched.
    for (const auto& c : cases) {
        std::wstring value = L"as before";
        const bool read =
            about.GetKeyValue(HKEY_CURRENT_USER, c.keyName ? c.keyName : keyName, c.value, value);
        EXPECT_EQ(read, c.read) << c.value;
        EXPECT_EQ(value, c.result) << c.value;
    }
}

// A REG_SZ of zero bytes counts neither as empty nor as missing; GetKeyValue is expected to throw
// std::runtime_error.
TEST_F(HelpAboutRegistry, GetKeyValuePassesAValueOfSizeZeroOnAsAnError) {
    key.Set(L"k", L"nothing", REG_SZ, nullptr, 0);
    std::wstring value;
    EXPECT_THROW(about.GetKeyValue(HKEY_CURRENT_USER, key.path() + L"\\k", L"nothing", value),
                 std::runtime_error);
}

// StartSysInfo reads HKEY_LOCAL_MACHINE, which these tests replace by a key
// of their own.
class HelpSysInfo : public ::testing::Test {
  protected:
    // Paths looked up under HKEY_LOCAL_MACHINE; while the override is active they resolve inside
    // machine_.
    static constexpr wchar_t kPathKey[] = L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
    static constexpr wchar_t kFolderKey[] = L"SOFTWARE\\Microsoft\\Shared Tools Location";

    // The dialog must exist before a click can be sent to it, so a failed Create stops the test.
    void SetUp() override { ASSERT_TRUE(about.Create(nullptr)); }

    // Clicks "&System Info..." and returns the message shown, if any.
    std::optional<drtest::CaughtBox> ClickSysInfo(std::chrono::milliseconds wait) {
        // The catcher starts before the click, because the box may appear while SendMessageW is
        // still running.
        MessageBoxCatcher catcher(L"Dustraven");
        {
            // The override lasts only as long as the sent click; the wait for a box happens after
            // it has ended.
            drtest::LocalMachineOverride machine(machine_.handle());
            ::SendMessageW(about.hwnd(), WM_COMMAND, MAKEWPARAM(frmAbout::cmdSysInfo, BN_CLICKED),
                           reinterpret_cast<LPARAM>(about.Control(frmAbout::cmdSysInfo)));
        }
        // Callers pass a zero wait when they expect no box at all.
        return catcher.Wait(wait);
    }

    TempDir dir;
    drtest::ScopedKey machine_{L"Software\\DrTest\\Machine"};
    frmAbout about;
};

// With neither value present, the click should show the unavailable message with no icon, only an
// OK button, and the dialog as owner.
TEST_F(HelpSysInfo, WithoutEitherValueTheToolIsUnavailable) {
    const auto box = ClickSysInfo(std::chrono::seconds(10));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, L"System Information Is Unavailable At This Time");
    EXPECT_EQ(box->icon, nullptr);
    EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(box->owner, about.hwnd());
}

TEST_F(HelpSysInfo, ThePathValueNamesTheProgramExactly) {
    // Blanks in the path must not let "Common.exe" start in its place.
    const std::wstring tool = drtest::MakeRecorder(dir / L"Common Files\\MSInfo", L"msinfo32.exe");
    const std::wstring decoy = drtest::MakeRecorder(dir.path(), L"Common.exe");
    // PATH holds the full file path with its blanks unquoted; an unquoted command line of that
    // form would try the folder's Common.exe first, which is why the decoy sits there.
    machine_.SetText(kPathKey, L"PATH", tool);
    // MSINFO points at a folder with no tool, so a start from there would fail and show a box,
    // which the zero-wait check rules out.
    machine_.SetText(kFolderKey, L"MSINFO", dir / L"unused");

    EXPECT_FALSE(ClickSysInfo(std::chrono::milliseconds(0)));
    const auto arguments = drtest::WaitForRecord(tool);
    ASSERT_TRUE(arguments);
    // One recorded argument, the program's own path, means the tool gets no extra arguments.
    EXPECT_EQ(arguments->size(), 1u);
    EXPECT_FALSE(drtest::HasRun(decoy));
}

TEST_F(HelpSysInfo, TheFolderValueIsUsedOnlyWithoutAPathValue) {
    // Only the folder value is set. The tool is expected to be found in that folder as
    // MSINFO32.EXE, and its first recorded argument must match the full path, compared without
    // regard to case.
    const std::wstring tool = drtest::MakeRecorder(dir / L"folder", L"MSINFO32.EXE");
    machine_.SetText(kFolderKey, L"MSINFO", dir / L"folder");
    EXPECT_FALSE(ClickSysInfo(std::chrono::milliseconds(0)));
    const auto arguments = drtest::WaitForRecord(tool);
    ASSERT_TRUE(arguments);
    EXPECT_EQ(_wcsicmp((*arguments)[0].c_str(), tool.c_str()), 0) << (*arguments)[0];
}

TEST_F(HelpSysInfo, AToolThatCannotBeStartedIsUnavailable) {
    const std::wstring tool = drtest::MakeRecorder(dir / L"folder", L"MSINFO32.EXE");
    drtest::MakeDirs(dir / L"empty");
    drtest::MakeDirs(dir / L"hidden");
    const std::wstring hidden = drtest::MakeRecorder(dir / L"hidden", L"MSINFO32.EXE");
    ::SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);

    // Each case must end in the unavailable box: a missing PATH target does not fall back to a
    // working folder, a folder without the tool fails, and a tool with the hidden attribute is not
    // started.
    const struct {
        const wchar_t* path;   // null: no PATH value
        const wchar_t* folder; // null: no MSINFO value
    } cases[] = {
        {L"missing.exe", L"folder"}, // no fall-back to the folder value
        {nullptr, L"empty"},
        {nullptr, L"hidden"},
    };
    for (const auto& c : cases) {
        // Both values go again at the end of each case.
        drtest::ScopedKey values{L"Software\\DrTest\\Machine\\SOFTWARE"};
        if (c.path) {
            machine_.SetText(kPathKey, L"PATH", dir / c.path);
        }
        if (c.folder) {
            machine_.SetText(kFolderKey, L"MSINFO", dir / c.folder);
        }
        const auto box = ClickSysInfo(std::chrono::seconds(10));
        ASSERT_TRUE(box) << (c.path ? c.path : L"-") << " " << c.folder;
        EXPECT_EQ(box->text, L"System Information Is Unavailable At This Time");
    }
    // The working tool in folder must stay unstarted in the first case, and the hidden one in the
    // last.
    EXPECT_FALSE(drtest::HasRun(tool));
    EXPECT_FALSE(drtest::HasRun(hidden));
}

} // namespace
