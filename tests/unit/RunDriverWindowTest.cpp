// The main window in this process, with phases that only note that they ran:
// its menu and controls, and the one run of its first activation.
#include "cleanup/MainWindowIds.h"
#include "cleanup/frmDustraven.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace dr;
namespace ids = dr::MainWindowId;

namespace {

class MainWindowInProcess : public ::testing::Test {
  protected:
    drtest::TempDir dir;
    RunGlobals globals;
    std::vector<std::wstring> ran;

    // Inputs for a run the window starts: nolog keeps a log out of the temp folder, and each phase
    // records its name in ran. Totals writes a results line and end enables Quit, which the
    // activation test checks.
    RunInputs Inputs() {
        RunInputs inputs;
        inputs.Arguments = L"nolog";
        inputs.IniFile = dir / L"Dustraven.ini";
        inputs.LogFile = dir / L"Dustraven.log";
        inputs.Phases.BuildProfileList = [this](RunContext&) { ran.push_back(L"list"); };
        inputs.Phases.VisitProfile = [](RunContext&, const std::wstring&) {};
        inputs.Phases.WriteTotals = [this](RunContext& run) {
            ran.push_back(L"totals");
            run.host.UpdateResults(L"TOTALS:");
        };
        inputs.Phases.EndRun = [this](RunContext& run) {
            ran.push_back(L"end");
            run.host.EnableQuit();
        };
        return inputs;
    }

    // Handles this thread's pending messages, the WM_QUIT of a closed window
    // included (so that it does not end later pumps).
    static void Drain() {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    }

    // Looks the item up by position; a caption longer than 63 characters would be cut off.
    static std::wstring MenuText(HMENU menu, int position) {
        wchar_t text[64] = L"";
        ::GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
        return text;
    }
};

TEST_F(MainWindowInProcess, HasTheHelpMenuAndItsControlsInPlace) {
    // The window gets its run inputs from this callback rather than from a fixed value.
    frmDustraven window(globals, [this] { return Inputs(); });
    ASSERT_TRUE(window.Load());
    HWND hwnd = window.hwnd();

    HMENU bar = ::GetMenu(hwnd);
    ASSERT_EQ(::GetMenuItemCount(bar), 1);
    EXPECT_EQ(MenuText(bar, 0), L"&Help");
    HMENU help = ::GetSubMenu(bar, 0);
    const std::pair<int, const wchar_t*> entries[] = {{ids::mnuReadMeFile, L"&ReadMe file"},
                                                      {ids::mnuCheckForUpdate, L"&Check For Update"},
                                                      {ids::mnuAbout, L"&About"}};
    ASSERT_EQ(::GetMenuItemCount(help), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<int>(::GetMenuItemID(help, i)), entries[i].first);
        EXPECT_EQ(MenuText(help, i), entries[i].second);
    }

    // Places from twips, at the window's DPI; the client area leaves out the menu bar.
    RECT client;
    ::GetClientRect(hwnd, &client);
    // Px converts twips at the window's DPI; the client area must be exactly 4995 by 3540 twips.
    EXPECT_EQ(client.right, window.Px(4995));
    EXPECT_EQ(client.bottom, window.Px(3540));
    const struct {
        int id;
        int left, top, width, height;
    } places[] = {{ids::txtResults, 360, 360, 4215, 1815},
                  {ids::txtStatusMsg, 360, 2280, 4455, 285},
                  {ids::cmdQuit, 2010, 2880, 975, 375}};
    for (const auto& p : places) {
        RECT rect;
        ::GetWindowRect(window.Control(p.id), &rect);
        ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, window.Px(p.left)) << p.id;
        EXPECT_EQ(rect.top, window.Px(p.top)) << p.id;
        EXPECT_EQ(rect.right - rect.left, window.Px(p.width)) << p.id;
        if (p.id == ids::txtStatusMsg) {
            // Two lines high when the countdown text needs them in this font.
            EXPECT_GE(rect.bottom - rect.top, window.Px(p.height)) << p.id;
            EXPECT_LT(rect.bottom, window.Px(2880)) << "above Quit";
        } else {
            EXPECT_EQ(rect.bottom - rect.top, window.Px(p.height)) << p.id;
        }
    }
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    // A fixed-size window: no minimize or maximize box and no sizing border.
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    EXPECT_EQ(window.ControlText(ids::cmdQuit), L"&Quit");
    window.ProgExit();
    // Closing and draining keep this window's pending messages from reaching later tests.
    Drain();
}

TEST_F(MainWindowInProcess, RunsOnceAtItsFirstActivationAndClosesOnProgExit) {
    frmDustraven window(globals, [this] { return Inputs(); });
    ASSERT_TRUE(window.Load());
    ::SendMessageW(window.hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    Drain();
    const std::vector<std::wstring> once = {L"list", L"totals", L"end"};
    EXPECT_EQ(ran, once);
    EXPECT_FALSE(window.State().FirstActivate);
    EXPECT_TRUE(window.IsControlEnabled(ids::cmdQuit));
    // The results box ends up as the totals text followed by CRLF.
    EXPECT_EQ(window.ResultsText(), L"TOTALS:\r\n");

    ::SendMessageW(window.hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
    ::SendMessageW(window.hwnd(), WM_ACTIVATE, WA_ACTIVE, 0);
    Drain();
    EXPECT_EQ(ran, once) << "a later activation does nothing";

    window.ProgExit();
    // ProgExit closes at once: IsClosed is already true before any message is drained.
    EXPECT_TRUE(window.IsClosed());
    window.ProgExit(); // a second close in one shutdown does nothing
    Drain();
}

} // namespace
