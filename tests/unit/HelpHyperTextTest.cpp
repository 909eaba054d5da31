/*
 * Tests the HyperText binder, which turns a static label into a link. Binding underlines the label
 * and answers WM_CTLCOLORSTATIC with LinkColor. A click passes the caption to the replaceable Open
 * call, with mailto: put in front when the caption holds an at sign. A result above 32 switches
 * the label to VisitedColor, and a lower one shows an error box. Most tests swap Open for FakeOpen
 * so no program starts, then read the outcome through the parent's colour answer, the label's
 * font, its painted pixels and the app-wide mouse pointer; the last two use the real open call and
 * record what reaches the browser.
 */
#include "help/HyperText.h"

#include "common/Pointer.h"
#include "common/Window.h"
#include "tests/support/HelpMessageBox.h"
#include "tests/support/HelpRecorder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <set>
#include <vector>

using namespace dr;
using drtest::MessageBoxCatcher;

namespace {

// The default LinkColor and VisitedColor, as the first test checks.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A window with two link-ready labels.
class LinkWindow : public Window {
  public:
    static constexpr int kFirst = 1;
    static constexpr int kSecond = 2;

    // Create runs in this constructor, so the override of OnCreate below is the one that adds the
    // labels.
    LinkWindow() {
        WindowLayout layout;
        layout.caption = L"Links";
        layout.clientWidth = 4200;
        layout.clientHeight = 1200;
        Create(layout, nullptr);
    }
    HWND First() const { return Control(kFirst); }
    HWND Second() const { return Control(kSecond); }

  protected:
    void OnCreate() override {
        // SS_NOTIFY makes a static control take mouse input instead of letting it pass through,
        // and SS_NOPREFIX keeps an ampersand in a caption as plain text.
        constexpr DWORD kLink = SS_LEFT | SS_NOPREFIX | SS_NOTIFY;
        AddControl(
            {kFirst, L"STATIC", L"www.dustraven.example/page", kLink, 0, 120, 120, 3900, 255});
        // The second caption holds an at sign, so a click on it opens a mailto: address.
        AddControl(
            {kSecond, L"STATIC", L"support@dustraven.example", kLink, 0, 120, 600, 3900, 255});
    }
};

// The text colour the label is painted with, as its window answers it.
COLORREF TextColorOf(HWND label) {
    // The DC is seeded with RGB(1, 2, 3), so a handler that sets no colour shows up as that value
    // rather than as black.
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SetTextColor(dc, RGB(1, 2, 3));
    ::SendMessageW(::GetParent(label), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(label));
    const COLORREF color = ::GetTextColor(dc);
    ::DeleteDC(dc);
    return color;
}

bool IsUnderlined(HWND label) {
    LOGFONTW face{};
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
    // A label on the system font returns no font handle and counts as not underlined.
    return font != nullptr && ::GetObjectW(font, sizeof(face), &face) != 0 && face.lfUnderline;
}

// The colours of the pixels the label draws itself with.
std::set<COLORREF> DrawnColors(HWND label) {
    // Renders the label through WM_PRINTCLIENT, background included, into an off-screen bitmap of
    // its client size, and gathers the colour of every pixel; only the set of colours is kept, not
    // where they appear.
    RECT area;
    ::GetClientRect(label, &area);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made compatible with the screen, not the memory DC, whose default bitmap is a one-pixel
    // monochrome one that would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, area.right, area.bottom);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                   PRF_CLIENT | PRF_ERASEBKGND);
    std::set<COLORREF> colors;
    for (int y = 0; y < area.bottom; ++y) {
        for (int x = 0; x < area.right; ++x) {
            colors.insert(::GetPixel(dc, x, y));
        }
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return colors;
}

// Sends button-down and then button-up at client point 2,2, inside the label; both are handled
// before the call returns.
void Click(HWND label) {
    ::SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

// Stands in for the system's open call: records the targets, answers `result`.
struct FakeOpen {
    // 33 is the lowest result above 32, so the default counts as a successful open.
    INT_PTR result = 33;
    std::vector<std::wstring> targets;
    void Into(HyperText& link) {
        // The lambda keeps this FakeOpen's address, so the recorded targets and any later change
        // to result go through this object.
        link.Open = [this](const std::wstring& target) {
            targets.push_back(target);
            return result;
        };
    }
};

// Constructing a HyperText is expected to reset the app-wide pointer, so the pointer is set to
// something else first.
TEST(HelpHyperText, BindingUnderlinesTheLabelAndPaintsItInTheLinkColour) {
    SetAppPointer(MousePointer::Hourglass);
    HyperText link;
    EXPECT_EQ(AppPointer(), MousePointer::Default) << "creation resets the pointer";
    EXPECT_EQ(link.LinkColor, kBlue);
    EXPECT_EQ(link.VisitedColor, kRed);

    LinkWindow window;
    EXPECT_FALSE(IsUnderlined(window.First()));
    link.CreateHyper(window.First());
    EXPECT_TRUE(IsUnderlined(window.First()));
    EXPECT_EQ(TextColorOf(window.First()), kBlue);
    // The painted pixels must contain the link colour too, not only the colour answer.
    const auto drawn = DrawnColors(window.First());
    EXPECT_TRUE(drawn.contains(kBlue));
    EXPECT_FALSE(drawn.contains(kRed));
    // The other label keeps the window's own look.
    EXPECT_FALSE(IsUnderlined(window.Second()));
    EXPECT_NE(TextColorOf(window.Second()), kBlue);
}

// An at sign anywhere in the caption makes the target a mailto: address, even when the caption
// already starts with mailto: or is a web path; otherwise the caption goes out as shown. A
// successful open turns the label red both in the colour answer and in the drawn pixels.
TEST(HelpHyperText, AClickOpensTheCaptionAndAnAtSignMakesItAMailtoAddress) {
    const struct {
        const wchar_t* caption;
        const wchar_t* target;
    } cases[] = {
        {L"www.dustraven.example/page", L"www.dustraven.example/page"}, // as shown, no scheme added
        {L"http://dustraven.example/", L"http://dustraven.example/"},
        {L"support@dustraven.example", L"mailto:support@dustraven.example"},
        {L"mailto:support@dustraven.example", L"mailto:mailto:support@dustraven.example"},
        {L"www.dustraven.example/@home", L"mailto:www.dustraven.example/@home"},
    };
    for (const auto& c : cases) {
        LinkWindow window;
        ::SetWindowTextW(window.First(), c.caption);
        HyperText link;
        FakeOpen open;
        open.Into(link);
        link.CreateHyper(window.First());
        Click(window.First());
        EXPECT_EQ(open.targets, std::vector<std::wstring>{c.target}) << c.caption;
        EXPECT_EQ(TextColorOf(window.First()), kRed) << c.caption;
        EXPECT_TRUE(DrawnColors(window.First()).contains(kRed)) << c.caption;
    }
}

// Results of 32 or less count as failure. The message depends on whether the caption is taken as
// mail: mailto:nobody has no at sign yet gets the e-mail message. The box carries the hand icon,
// one OK button and the label's parent as owner, and the label stays blue.
TEST(HelpHyperText, AFailedOpenNamesTheProgramAndKeepsTheColour) {
    const struct {
        const wchar_t* caption;
        INT_PTR result;
        const wchar_t* message;
    } cases[] = {
        {L"www.dustraven.example/page", 32, L"Could not start browser!"}, // 32 is a failure
        {L"www.dustraven.example/page", SE_ERR_FNF, L"Could not start browser!"},
        {L"support@dustraven.example", 0, L"Could not start e-mail program!"},
        {L"mailto:nobody", 31, L"Could not start e-mail program!"}, // no "@", still mail
    };
    for (const auto& c : cases) {
        LinkWindow window;
        ::SetWindowTextW(window.First(), c.caption);
        HyperText link;
        FakeOpen open;
        open.result = c.result;
        open.Into(link);
        link.CreateHyper(window.First());
        MessageBoxCatcher catcher(L"Error");
        Click(window.First());
        const auto box = catcher.Wait();
        ASSERT_TRUE(box) << c.caption;
        EXPECT_EQ(box->text, c.message);
        EXPECT_EQ(box->icon, ::LoadIconW(nullptr, IDI_HAND));
        EXPECT_EQ(box->buttons, std::vector<std::wstring>{L"OK"});
        EXPECT_EQ(box->owner, window.hwnd());
        EXPECT_EQ(TextColorOf(window.First()), kBlue) << c.caption;
    }
}

// Once visited, the label stays red through another success and a later failure, and all three
// clicks still reach Open.
TEST(HelpHyperText, TheVisitedColourStaysThroughLaterClicksGoodOrBad) {
    LinkWindow window;
    HyperText link;
    FakeOpen open;
    open.Into(link);
    link.CreateHyper(window.First());
    Click(window.First());
    Click(window.First());
    EXPECT_EQ(TextColorOf(window.First()), kRed);

    open.result = 2;
    MessageBoxCatcher catcher(L"Error");
    Click(window.First());
    ASSERT_TRUE(catcher.Wait());
    EXPECT_EQ(TextColorOf(window.First()), kRed);
    EXPECT_EQ(open.targets.size(), 3u);

    // Only binding again brings the link colour back.
    link.CreateHyper(window.First());
    EXPECT_EQ(TextColorOf(window.First()), kBlue);
}

// Colours are read when used: a LinkColor set before binding applies at once, and a VisitedColor
// changed after binding is the one a later success uses.
TEST(HelpHyperText, ChangedColoursTakeEffectAtTheNextBindingAndTheNextSuccess) {
    LinkWindow window;
    HyperText link;
    FakeOpen open;
    open.Into(link);
    link.LinkColor = RGB(0, 128, 0);
    link.CreateHyper(window.First());
    EXPECT_EQ(TextColorOf(window.First()), RGB(0, 128, 0));
    link.VisitedColor = RGB(128, 0, 128);
    Click(window.First());
    EXPECT_EQ(TextColorOf(window.First()), RGB(128, 0, 128));
}

// One binder serves one label for clicks: after the second binding, the first label keeps its
// underline and blue, but clicking it opens nothing.
TEST(HelpHyperText, BindingASecondLabelKeepsTheFirstLooksButNotItsClicks) {
    LinkWindow window;
    HyperText link;
    FakeOpen open;
    open.Into(link);
    link.CreateHyper(window.First());
    link.CreateHyper(window.Second());

    Click(window.First());
    EXPECT_TRUE(open.targets.empty());
    EXPECT_TRUE(IsUnderlined(window.First()));
    EXPECT_EQ(TextColorOf(window.First()), kBlue);

    Click(window.Second());
    EXPECT_EQ(open.targets, std::vector<std::wstring>{L"mailto:support@dustraven.example"});
    EXPECT_EQ(TextColorOf(window.Second()), kRed);
    EXPECT_EQ(TextColorOf(window.First()), kBlue);
}

// Moving over the unbound label leaves the pointer alone, and moving over the bound one sets
// Custom; the pointer is app-wide, so the test puts it back for later tests.
TEST(HelpHyperText, MovingTheMouseOverTheLinkSetsTheCustomPointer) {
    LinkWindow window;
    HyperText link;
    link.CreateHyper(window.First());
    ::SendMessageW(window.Second(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(AppPointer(), MousePointer::Default);
    ::SendMessageW(window.First(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(AppPointer(), MousePointer::Custom);
    SetAppPointer(MousePointer::Default);
}

// Covers both destruction orders: a binder that outlives its window must not use the dead label,
// and one that goes first must give the label back its original font and look.
TEST(HelpHyperText, TheLinkAndItsWindowMayGoInEitherOrder) {
    {
        auto window = std::make_unique<LinkWindow>();
        HyperText link;
        link.CreateHyper(window->First());
        link.CreateHyper(window->Second());
        window.reset(); // the window first: the binder must not touch it afterwards
    }
    LinkWindow window;
    // The font before binding, compared once the binder is gone.
    const HFONT plain = reinterpret_cast<HFONT>(::SendMessageW(window.First(), WM_GETFONT, 0, 0));
    {
        HyperText link;
        FakeOpen open;
        open.Into(link);
        link.CreateHyper(window.First());
    }
    // The binder gone first: the label is an ordinary label again.
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(window.First(), WM_GETFONT, 0, 0)), plain);
    EXPECT_NE(TextColorOf(window.First()), kBlue);
    // With the binder gone, neither the click nor the mouse move may change anything, so the
    // pointer stays at Default.
    Click(window.First());
    ::SendMessageW(window.First(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(AppPointer(), MousePointer::Default);
}

// The real open call: under Wine the shell hands web and e-mail addresses to
// winebrowser, which passes them on to the browser or e-mail program.
TEST(HelpHyperText, TheSystemOpensWebAndMailAddresses) {
    const struct {
        const wchar_t* caption;
        const wchar_t* arrived;
    } cases[] = {
        {L"http://www.dustraven.example/dustraven", L"http://www.dustraven.example/dustraven"},
        {L"support@dustraven.example", L"mailto:support@dustraven.example"},
    };
    // Each case records what reaches the browser: a web address with a scheme arrives unchanged, a
    // mail address arrives with mailto: added, and no error box may appear.
    for (const auto& c : cases) {
        drtest::BrowserRecorder browser;
        LinkWindow window;
        ::SetWindowTextW(window.First(), c.caption);
        HyperText link;
        link.CreateHyper(window.First());
        MessageBoxCatcher catcher(L"Error");
        Click(window.First());
        EXPECT_EQ(browser.Wait(), std::optional<std::wstring>(c.arrived)) << c.caption;
        EXPECT_EQ(TextColorOf(window.First()), kRed) << c.caption;
        EXPECT_TRUE(catcher.Caught().empty());
    }
}

TEST(HelpHyperText, AnAddressTheSystemCannotOpenShowsTheBrowserMessage) {
    drtest::BrowserRecorder browser;
    LinkWindow window;
    // No scheme and no "www.": the shell looks for a file of that name.
    ::SetWindowTextW(window.First(), L"dustraven.invalid/page");
    HyperText link;
    link.CreateHyper(window.First());
    MessageBoxCatcher catcher(L"Error");
    Click(window.First());
    const auto box = catcher.Wait();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, L"Could not start browser!");
    EXPECT_EQ(TextColorOf(window.First()), kBlue);
    // Nothing may reach the browser within 200 ms after the failed open.
    EXPECT_FALSE(browser.Wait(std::chrono::milliseconds(200)));
}

} // namespace
