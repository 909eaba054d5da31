// The two update dialogs, shown for real on this thread and driven through
// their controls, keys and title bars.
#include "update/frmAutoUpdateNewVersionAvailable.h"
#include "update/frmAutoUpdateVersionIsCurrent.h"
#include "tests/support/ThreadWindows.h"

#include <gtest/gtest.h>

using namespace dr;
using namespace drtest;

namespace {

using NewVersion = frmAutoUpdateNewVersionAvailable;
using IsCurrent = frmAutoUpdateVersionIsCurrent;

// The defaults give a newer current version (2.4.0 over 2.3.2). Both answer fields start empty, so
// any "Y" afterwards came from the dialog.
UpdateInfoRecord Record(std::wstring current = L"2.4.0", std::wstring yours = L"2.3.2") {
    return {L"Dustraven", std::move(yours), std::move(current), L"", L""};
}

// Child rectangles are taken in the dialog's client coordinates, so each must lie within
// 0..client.right and 0..client.bottom. The failing control's id is printed.
void ExpectEverythingInside(const WindowSnapshot& seen) {
    for (const ChildWindow& child : seen.children) {
        EXPECT_GE(child.rect.left, 0) << child.id;
        EXPECT_GE(child.rect.top, 0) << child.id;
        EXPECT_LE(child.rect.right, seen.client.right) << child.id;
        EXPECT_LE(child.rect.bottom, seen.client.bottom) << child.id;
    }
}

// The texts of labels and check boxes that do not fit their control in the
// control's own font (words wrap unless the control ends a long text with an
// ellipsis; what wraps below the control is cut off).
std::vector<std::wstring> CutOffTexts(HWND dialog) {
    std::vector<std::wstring> cut;
    // Walks only the dialog's direct children, in z-order.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = L"";
        ::GetClassNameW(child, name, 32);
        const LONG style = ::GetWindowLongW(child, GWL_STYLE);
        // SS_LEFT is the plain left-aligned label type. Icons, frames and other label styles are
        // skipped.
        const bool label = ::lstrcmpiW(name, L"Static") == 0 && (style & SS_TYPEMASK) == SS_LEFT;
        const bool checkBox =
            ::lstrcmpiW(name, L"Button") == 0 && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
        if (!label && !checkBox) {
            continue;
        }
        // Text beyond 255 characters is not read, so only the first 255 are measured.
        wchar_t text[256] = L"";
        ::GetWindowTextW(child, text, 256);
        RECT box;
        ::GetClientRect(child, &box);
        if (checkBox) {
            box.right -= ::GetSystemMetrics(SM_CXMENUCHECK) + 6; // the box and its gap
        }
        RECT need = box;
        // Measures in the control's own font. Without selecting it, the device context's default
        // font would give other widths.
        HDC dc = ::GetDC(child);
        const HGDIOBJ old =
            ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)));
        // With DT_WORDBREAK, DT_CALCRECT keeps the width and grows the bottom. With DT_SINGLELINE
        // it grows the right edge instead, so one of the two comparisons below catches the
        // overflow.
        const bool wraps =
            (label && (style & SS_ELLIPSISMASK) == 0) || (checkBox && (style & BS_MULTILINE) != 0);
        ::DrawTextW(dc, text, -1, &need,
                    DT_CALCRECT | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
        ::SelectObject(dc, old);
        ::ReleaseDC(child, dc);
        // For example, a single-line label 100 px wide whose text needs 120 px gives need.right
        // 120 > box.right 100, and the text is listed as cut off.
        if (need.bottom > box.bottom || need.right > box.right) {
            cut.push_back(text);
        }
    }
    return cut;
}

TEST(UpdateDialogs, NoTextIsCutOff) {
    // The longest version text the file allows (three parts of 32767) in both version fields, so
    // the labels get their widest content.
    UpdateInfoRecord info = {L"Dustraven", L"32767.32767.32767", L"32767.32767.32767", L"", L""};
    std::vector<std::wstring> cutNew, cutCurrent;
    ThreadWindows windows;
    // The two queued actions run in order, one for each dialog shown below.
    windows.Then([&](HWND w) {
        cutNew = CutOffTexts(w);
        Click(w, NewVersion::cmdNo);
    });
    windows.Then([&](HWND w) {
        cutCurrent = CutOffTexts(w);
        Click(w, IsCurrent::cmdOK);
    });
    // A null owner shows the dialog unowned.
    NewVersion(info).ShowModalOver(nullptr);
    IsCurrent(info).ShowModalOver(nullptr);
    ASSERT_EQ(windows.Seen().size(), 2u);
    EXPECT_EQ(cutNew, std::vector<std::wstring>{});
    EXPECT_EQ(cutCurrent, std::vector<std::wstring>{});
}

TEST(UpdateDialogs, NewVersionShowsBothVersionsAndItsQuestion) {
    UpdateInfoRecord info = Record();
    ThreadWindows windows;
    windows.Then([](HWND w) { Click(w, NewVersion::cmdNo); });
    NewVersion(info).ShowModalOver(nullptr);

    ASSERT_EQ(windows.Seen().size(), 1u);
    const WindowSnapshot& seen = windows.Seen()[0];
    EXPECT_EQ(seen.caption, L"New Version Available");
    EXPECT_EQ(seen.Text(NewVersion::lblNewVersionAvailable),
              L"A new version of Dustraven is available.");
    EXPECT_EQ(seen.Text(NewVersion::lblYourVersionIs), L"Your version is:");
    EXPECT_EQ(seen.Text(NewVersion::lblYourVersion), L"2.3.2");
    EXPECT_EQ(seen.Text(NewVersion::lblCUrrentVersionIs), L"Current version is:");
    EXPECT_EQ(seen.Text(NewVersion::lblCurrentVersion), L"2.4.0");
    EXPECT_EQ(seen.Text(NewVersion::lblDownloadIt),
              L"Would you like to visit the website now to download it?");
    EXPECT_EQ(seen.Text(NewVersion::cmdYes), L"&Yes");
    EXPECT_EQ(seen.Text(NewVersion::cmdNo), L"&No");
    ExpectEverythingInside(seen);
    EXPECT_FALSE(windows.TimedOut());
}

TEST(UpdateDialogs, VersionIsCurrentShowsItsTextAndAnUntickedBox) {
    UpdateInfoRecord info = Record();
    ThreadWindows windows;
    windows.Then([](HWND w) { Click(w, IsCurrent::cmdOK); });
    IsCurrent(info).ShowModalOver(nullptr);

    ASSERT_EQ(windows.Seen().size(), 1u);
    const WindowSnapshot& seen = windows.Seen()[0];
    EXPECT_EQ(seen.caption, L"Version Is Current");
    EXPECT_EQ(seen.Text(IsCurrent::lblNoUPdatesAvailable),
              L"No updates are available -- you have the current version of Dustraven!");
    ASSERT_NE(seen.Child(IsCurrent::chkAutoCheck), nullptr);
    EXPECT_EQ(seen.Text(IsCurrent::chkAutoCheck), L"Automatically check for updates in future");
    // The box always opens unticked; closing with OK leaves AutoCheck "".
    EXPECT_FALSE(seen.Child(IsCurrent::chkAutoCheck)->checked);
    EXPECT_EQ(seen.Text(IsCurrent::cmdOK), L"&OK");
    ExpectEverythingInside(seen);
    EXPECT_EQ(info.AutoCheck, L"");
}

TEST(UpdateDialogs, OnlyYesAsksForTheDownload) {
    struct Case {
        const char* how;
        WindowAction close;
        const wchar_t* downloadIt;
    };
    // Enter gives "Y" because Yes is the default button. Tab then Enter gives "" because focus
    // starts on Yes and one Tab moves it to No.
    const Case cases[] = {
        {"Yes", [](HWND w) { Click(w, NewVersion::cmdYes); }, L"Y"},
        {"Enter (Yes is the default)", [](HWND w) { PressKey(w, VK_RETURN); }, L"Y"},
        {"No", [](HWND w) { Click(w, NewVersion::cmdNo); }, L""},
        {"Escape", [](HWND w) { PressKey(w, VK_ESCAPE); }, L""},
        {"title bar", [](HWND w) { CloseByTitleBar(w); }, L""},
        {"Tab to No, then Enter",
         [](HWND w) {
             PressKey(w, VK_TAB);
             PressKey(w, VK_RETURN);
         },
         L""},
    };
    for (const Case& c : cases) {
        UpdateInfoRecord info = Record();
        ThreadWindows windows;
        windows.Then(c.close);
        NewVersion(info).ShowModalOver(nullptr);
        EXPECT_EQ(info.DownloadIt, c.downloadIt) << c.how;
        // The new-version dialog never sets AutoCheck, however it closes.
        EXPECT_EQ(info.AutoCheck, L"") << c.how;
        EXPECT_FALSE(windows.TimedOut()) << c.how;
    }
}

TEST(UpdateDialogs, ATickedBoxIsRecordedHoweverTheDialogCloses) {
    struct Case {
        const char* how;
        bool tick;
        WindowAction close;
        const wchar_t* autoCheck;
    };
    // The close actions are shared by the ticked and unticked cases.
    const WindowAction ok = [](HWND w) { Click(w, IsCurrent::cmdOK); };
    const WindowAction titleBar = [](HWND w) { CloseByTitleBar(w); };
    const WindowAction escape = [](HWND w) { PressKey(w, VK_ESCAPE); };
    const WindowAction enter = [](HWND w) { PressKey(w, VK_RETURN); };
    const Case cases[] = {
        {"ticked, OK", true, ok, L"Y"},         {"ticked, title bar", true, titleBar, L"Y"},
        {"ticked, Escape", true, escape, L"Y"}, {"ticked, Enter", true, enter, L"Y"},
        {"unticked, OK", false, ok, L""},       {"unticked, title bar", false, titleBar, L""},
    };
    for (const Case& c : cases) {
        UpdateInfoRecord info = Record();
        ThreadWindows windows;
        // Capturing c by reference holds because ShowModalOver returns before the loop moves on.
        windows.Then([&c](HWND w) {
            if (c.tick) {
                Click(w, IsCurrent::chkAutoCheck);
            }
            c.close(w);
        });
        IsCurrent(info).ShowModalOver(nullptr);
        EXPECT_EQ(info.AutoCheck, c.autoCheck) << c.how;
        EXPECT_EQ(info.DownloadIt, L"") << c.how;
        EXPECT_FALSE(windows.TimedOut()) << c.how;
    }
}

TEST(UpdateDialogs, ATickedBoxIsRecordedWhenTheOwnerGoesAway) {
    // A visible top-level STATIC window to own the dialog. Its default handling of WM_CLOSE
    // destroys it, which destroys the owned dialog too.
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                   100, 600, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    UpdateInfoRecord info = Record();
    ThreadWindows windows;
    windows.Then([owner](HWND w) {
        Click(w, IsCurrent::chkAutoCheck);
        ::PostMessageW(owner, WM_CLOSE, 0, 0); // takes the dialog with it
    });
    IsCurrent(info).ShowModalOver(owner);
    EXPECT_FALSE(::IsWindow(owner));
    // The tick is still recorded although the dialog went away with its owner, not through its own
    // close.
    EXPECT_EQ(info.AutoCheck, L"Y");
    EXPECT_FALSE(windows.TimedOut());
}

TEST(UpdateDialogs, EachShowingStartsUnticked) {
    UpdateInfoRecord info = Record();
    ThreadWindows windows;
    windows.Then([](HWND w) {
        Click(w, IsCurrent::chkAutoCheck);
        Click(w, IsCurrent::cmdOK);
    });
    windows.Then([](HWND w) { Click(w, IsCurrent::cmdOK); });
    IsCurrent(info).ShowModalOver(nullptr);
    // The record holds "Y" before the second showing, yet that showing still opens with the box
    // unticked: the box is not filled from the record.
    ASSERT_EQ(info.AutoCheck, L"Y");
    IsCurrent(info).ShowModalOver(nullptr);

    ASSERT_EQ(windows.Seen().size(), 2u);
    EXPECT_FALSE(windows.Seen()[1].Child(IsCurrent::chkAutoCheck)->checked);
}

TEST(UpdateDialogs, EmptyVersionsLeaveTheirLabelsEmpty) {
    UpdateInfoRecord info = Record(L"", L"");
    ThreadWindows windows;
    windows.Then([](HWND w) { CloseByTitleBar(w); });
    NewVersion(info).ShowModalOver(nullptr);
    ASSERT_EQ(windows.Seen().size(), 1u);
    // Empty versions give empty labels; the heading still names the program.
    EXPECT_EQ(windows.Seen()[0].Text(NewVersion::lblYourVersion), L"");
    EXPECT_EQ(windows.Seen()[0].Text(NewVersion::lblCurrentVersion), L"");
    EXPECT_EQ(windows.Seen()[0].Text(NewVersion::lblNewVersionAvailable),
              L"A new version of Dustraven is available.");
}

TEST(UpdateDialogs, TheOwnerTakesNoInputWhileADialogShows) {
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                   100, 600, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    UpdateInfoRecord info = Record();
    ThreadWindows windows;
    windows.Then([](HWND w) { Click(w, IsCurrent::cmdOK); });
    IsCurrent(info).ShowModalOver(owner);

    ASSERT_EQ(windows.Seen().size(), 1u);
    EXPECT_EQ(windows.Seen()[0].owner, owner);
    // ownerDisabled is captured while the dialog is up; afterwards the owner is enabled again.
    EXPECT_TRUE(windows.Seen()[0].ownerDisabled);
    EXPECT_TRUE(::IsWindowEnabled(owner));
    ::DestroyWindow(owner);
}

} // namespace
