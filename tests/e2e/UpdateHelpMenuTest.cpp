// The update check on the real program: the Help menu's "&Check For Update"
// and the silent check at run start, against a real HTTP server on the test
// build's update host (127.0.0.1:18631).
#include "cleanup/MainWindowIds.h"
#include "settings/Settings.h"
#include "tests/support/Driver.h"
#include "tests/support/HttpServer.h"
#include "update/frmAutoUpdateNewVersionAvailable.h"
#include "update/frmAutoUpdateVersionIsCurrent.h"

#include <gtest/gtest.h>

#include <optional>

using drtest::App;
using drtest::HttpResponse;
using drtest::HttpServer;
namespace mainwin = dr::MainWindowId;
using NewVersion = dr::frmAutoUpdateNewVersionAvailable;
using IsCurrent = dr::frmAutoUpdateVersionIsCurrent;

namespace {

// Captions of the two result dialogs, used to find them among the program's top windows.
constexpr wchar_t kNewCaption[] = L"New Version Available";
constexpr wchar_t kCurrentCaption[] = L"Version Is Current";
// Keeps the introduction off; tests compare the settings file against this text to show a check
// wrote nothing.
constexpr char kQuietIni[] = "[Main]\r\nOpeningPrompt=N\r\n";

// The run has written its totals and enabled Quit.
bool RunHasEnded(HWND window) {
    // Both must hold: the totals are in the results box and Quit has been enabled.
    return App::Text(window, mainwin::txtResults).find(L"TOTALS:") != std::wstring::npos &&
           App::IsEnabled(window, mainwin::cmdQuit);
}

// The program with its run over and its window left open ("noauto").
HWND StartAndFinishRun(App& app) {
    // noauto keeps the main window open after the run, so the Help menu can be used; waiting for
    // TOTALS: and Quit makes sure the run is over before any menu choice.
    app.WriteIni(kQuietIni);
    app.Start(L"noauto");
    HWND window = app.WaitForMainWindow();
    App::WaitForText(window, mainwin::txtResults, L"TOTALS:");
    App::WaitUntilEnabled(window, mainwin::cmdQuit);
    return window;
}

void EndProgram(App& app, HWND window) {
    App::CloseByTitleBar(window);
    EXPECT_TRUE(app.WaitForExit());
}

// Whichever of the two dialogs the check shows.
HWND WaitForUpdateDialog(const App& app, std::wstring& caption) {
    // Polls both captions 200 times, 50 ms apart, about ten seconds in all, and throws if neither
    // shows; the caption found is handed back through the out parameter.
    for (int i = 0; i < 200; ++i) {
        for (const wchar_t* candidate : {kNewCaption, kCurrentCaption}) {
            if (HWND found = app.FindTopWindow(candidate)) {
                caption = candidate;
                return found;
            }
        }
        ::Sleep(50);
    }
    throw std::runtime_error("no update dialog appeared");
}

void WaitUntilGone(HWND window) {
    // Waits up to 200 × 25 ms, about five seconds, for the window to be destroyed.
    for (int i = 0; i < 200 && ::IsWindow(window); ++i) {
        ::Sleep(25);
    }
    EXPECT_FALSE(::IsWindow(window));
}

bool ShowsPicture(HWND dialog, int pictureId) {
    // STM_GETICON asks the picture control for its icon; a zero answer, or a timeout after five
    // seconds that leaves icon at 0, counts as no picture.
    DWORD_PTR icon = 0;
    ::SendMessageTimeoutW(::GetDlgItem(dialog, pictureId), STM_GETICON, 0, 0, SMTO_NORMAL, 5000,
                          &icon);
    return icon != 0;
}

std::vector<std::wstring> ChildTexts(HWND window) {
    std::vector<std::wstring> texts;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM list) -> BOOL {
            // The vector arrives through lParam; each child's text is read through App::Text by
            // its parent and control id, and EnumChildWindows also visits nested children.
            reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(
                App::Text(::GetParent(child), ::GetDlgCtrlID(child)));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

TEST(UpdateHelpMenu, ANewerVersionShowsBothVersionsAndTheQuestion) {
    HttpServer server(drtest::kUpdateHostPort);
    // The running build reports 2.3.2, as checked below, so 2.4.0 here is a newer version.
    server.Serve(drtest::kUpdateInfoPath, "Dustraven,2.4.0,see the web site\r\n");
    App app;
    HWND window = StartAndFinishRun(app);

    App::ChooseMenu(window, mainwin::mnuCheckForUpdate);
    HWND dialog = app.WaitForWindow(kNewCaption, NewVersion::cmdNo);
    EXPECT_EQ(App::Text(dialog, NewVersion::lblNewVersionAvailable),
              L"A new version of Dustraven is available.");
    EXPECT_EQ(App::Text(dialog, NewVersion::lblYourVersionIs), L"Your version is:");
    EXPECT_EQ(App::Text(dialog, NewVersion::lblYourVersion), L"2.3.2");
    EXPECT_EQ(App::Text(dialog, NewVersion::lblCUrrentVersionIs), L"Current version is:");
    EXPECT_EQ(App::Text(dialog, NewVersion::lblCurrentVersion), L"2.4.0");
    EXPECT_EQ(App::Text(dialog, NewVersion::lblDownloadIt),
              L"Would you like to visit the website now to download it?");
    EXPECT_EQ(App::Text(dialog, NewVersion::cmdYes), L"&Yes");
    EXPECT_EQ(App::Text(dialog, NewVersion::cmdNo), L"&No");
    EXPECT_TRUE(ShowsPicture(dialog, NewVersion::picWarningShieldGrey));
    EXPECT_FALSE(::IsWindowEnabled(window)) << "the dialog is modal";

    App::Click(dialog, NewVersion::cmdNo);
    WaitUntilGone(dialog);
    // Answering No leaves the settings file as it was written.
    EXPECT_EQ(app.Ini(), kQuietIni);

    const auto requests = server.Requests();
    // Exactly one request may reach the server, the one made by the menu choice.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, drtest::kUpdateInfoPath);
    EXPECT_EQ(requests[0].userAgent, "WinINet");
    EndProgram(app, window);
}

TEST(UpdateHelpMenu, VersionIsCurrentWritesTheAutomaticCheckOnlyWhenTicked) {
    HttpServer server(drtest::kUpdateHostPort);
    // The line starting with an apostrophe is skipped as a comment, so the data line with 2.3.2
    // decides the outcome.
    server.Serve(drtest::kUpdateInfoPath, "' our programs\r\nDustraven,2.3.2,current\r\n");
    App app;
    HWND window = StartAndFinishRun(app);

    struct Case {
        const char* name;
        bool tick;
        bool byTitleBar;
    };
    // Each case pairs a box state with a way of closing the dialog; all four reuse the same main
    // window.
    const Case cases[] = {
        {"unticked, OK", false, false},
        {"unticked, title bar", false, true},
        {"ticked, OK", true, false},
        {"ticked, title bar", true, true},
    };
    for (const Case& c : cases) {
        // The file is reset before each case, so a value written by an earlier ticked case cannot
        // leak into the next comparison.
        app.WriteIni(kQuietIni);
        App::ChooseMenu(window, mainwin::mnuCheckForUpdate);
        HWND dialog = app.WaitForWindow(kCurrentCaption, IsCurrent::cmdOK);
        EXPECT_EQ(App::Text(dialog, IsCurrent::lblNoUPdatesAvailable),
                  L"No updates are available -- you have the current version of Dustraven!")
            << c.name;
        EXPECT_EQ(App::Text(dialog, IsCurrent::chkAutoCheck),
                  L"Automatically check for updates in future");
        EXPECT_FALSE(App::IsChecked(dialog, IsCurrent::chkAutoCheck)) << c.name;
        EXPECT_TRUE(ShowsPicture(dialog, IsCurrent::picCheckedShieldGreen));

        App::SetCheck(dialog, IsCurrent::chkAutoCheck, c.tick);
        if (c.byTitleBar) {
            App::CloseByTitleBar(dialog);
        } else {
            App::Click(dialog, IsCurrent::cmdOK);
        }
        WaitUntilGone(dialog);
        // Gives the main window time to handle the dialog's close before the file is read.
        App::Settle(window);
        // Ticking writes AutoUpdateCheck=Y whether the dialog is closed with OK or by the title
        // bar, and OpeningPrompt stays N.
        if (c.tick) {
            EXPECT_EQ(dr::ReadIniString(app.IniPath(), dr::ini::kMain, dr::ini::kAutoUpdateCheck),
                      L"Y")
                << c.name;
            EXPECT_EQ(dr::ReadIniString(app.IniPath(), dr::ini::kMain, dr::ini::kOpeningPrompt),
                      L"N")
                << c.name;
        } else {
            EXPECT_EQ(app.Ini(), kQuietIni) << c.name << ": the settings file is not touched";
        }
    }
    EndProgram(app, window);
}

TEST(UpdateHelpMenu, EachUpdateInformationFileGivesTheRightDialog) {
    struct Case {
        const char* name;
        const char* file;
        const wchar_t* caption;
    };
    // Each row pairs an update file with the dialog it must bring up: only a
    // name,major.minor.revision line above 2.3.2 offers a new version; names match in any case and
    // blanks round commas are ignored; comment and four-field lines are skipped; only the first
    // data line counts, lines end only at CRLF; two or four parts, a non-numeric part or an error
    // page count as current.
    const Case cases[] = {
        {"capitals, blanks around commas", "DUSTRAVEN , 2.3.3 , notes\r\n", kNewCaption},
        {"current", "Dustraven,2.3.2,x\r\n", kCurrentCaption},
        {"newer revision", "Dustraven,2.3.3,x\r\n", kNewCaption},
        {"newer minor", "Dustraven,2.4.0,x\r\n", kNewCaption},
        {"newer major", "Dustraven,3.0.0,x\r\n", kNewCaption},
        {"older revision", "Dustraven,2.2.9,x\r\n", kCurrentCaption},
        {"older major", "Dustraven,1.9.9,x\r\n", kCurrentCaption},
        {"two parts", "Dustraven,2.4,x\r\n", kCurrentCaption},
        {"four parts", "Dustraven,2.4.0.1,x\r\n", kCurrentCaption},
        {"comment line", "'Dustraven,9.0.0,x\r\nDustraven,2.3.2,x\r\n", kCurrentCaption},
        {"four-field line", "Dustraven,9.0.0,x,y\r\nDustraven,2.3.2,x\r\n", kCurrentCaption},
        {"first data line counts", "Dustraven,2.3.2,a\r\nDustraven,3.0.0,b\r\n", kCurrentCaption},
        {"bare LF", "Other,1.0.0,a\nDustraven,2.4.0,b\n", kCurrentCaption},
        {"non-numeric part", "Dustraven,2.3.x,x\r\n", kCurrentCaption},
        {"error page", nullptr, kCurrentCaption},
    };
    HttpServer server(drtest::kUpdateHostPort);
    App app;
    HWND window = StartAndFinishRun(app);
    for (const Case& c : cases) {
        // A null file makes the server answer 404 with an HTML page instead.
        if (c.file != nullptr) {
            server.Serve(drtest::kUpdateInfoPath, c.file);
        } else {
            server.Serve(drtest::kUpdateInfoPath,
                         HttpResponse{404, "<html><body>Not Found</body></html>", "text/html"});
        }
        App::ChooseMenu(window, mainwin::mnuCheckForUpdate);
        std::wstring caption;
        HWND dialog = WaitForUpdateDialog(app, caption);
        EXPECT_EQ(caption, c.caption) << c.name;
        // The title bar closes either dialog, so one way out serves both captions.
        App::CloseByTitleBar(dialog);
        WaitUntilGone(dialog);
    }
    // One request per case: each menu choice fetches the file exactly once.
    EXPECT_EQ(server.Requests().size(), std::size(cases));
    EXPECT_EQ(app.Ini(), kQuietIni);
    EndProgram(app, window);
}

TEST(UpdateHelpMenu, AnUnreachableServerGivesTheErrorMessage) {
    // Nothing listens on the update host's port.
    App app;
    HWND window = StartAndFinishRun(app);
    App::ChooseMenu(window, mainwin::mnuCheckForUpdate);
    // The failure is shown in a top window captioned Error.
    HWND box = app.WaitForWindow(L"Error");
    // The message is looked for among the texts of all child controls, since no control id for it
    // is used.
    const std::vector<std::wstring> texts = ChildTexts(box);
    EXPECT_NE(
        std::find(texts.begin(), texts.end(), L"Check for update failed with error code 12029!"),
        texts.end());
    EXPECT_EQ(app.FindTopWindow(kCurrentCaption), nullptr);
    EXPECT_EQ(app.FindTopWindow(kNewCaption), nullptr);
    App::Click(box, IDOK);
    WaitUntilGone(box);
    EXPECT_EQ(app.Ini(), kQuietIni);
    EndProgram(app, window);
}

TEST(UpdateHelpMenu, TheSilentCheckAtRunStartShowsNothingAndTheRunGoesOn) {
    struct Case {
        const char* name;
        std::optional<HttpResponse> answer; // none: nothing listens
    };
    const Case cases[] = {
        {"newer version", HttpResponse{200, "Dustraven,9.0.0,x\r\n"}},
        {"current version", HttpResponse{200, "Dustraven,2.3.2,x\r\n"}},
        {"error page", HttpResponse{404, "<html>Not Found</html>", "text/html"}},
        {"megabytes of noise", HttpResponse{200, std::string(3 << 20, ',')}},
        {"server unreachable", std::nullopt},
    };
    for (const Case& c : cases) {
        // The server lives only for its own case; none is made for the unreachable case, so
        // nothing listens on the port then.
        std::optional<HttpServer> server;
        if (c.answer) {
            server.emplace(drtest::kUpdateHostPort);
            server->Serve(drtest::kUpdateInfoPath, *c.answer);
        }
        App app;
        // AutoUpdateCheck=Y makes the program check for updates when the run starts.
        app.WriteIni("[Main]\r\nOpeningPrompt=N\r\nAutoUpdateCheck=Y\r\n");
        app.Start(L"noauto");
        HWND window = app.WaitForMainWindow();
        // Until the run has reached its end, no window but the main one shows.
        const DWORD deadline = ::GetTickCount() + 20000;
        while (!RunHasEnded(window) && ::GetTickCount() < deadline) {
            for (const wchar_t* caption : {L"Error", kNewCaption, kCurrentCaption}) {
                EXPECT_EQ(app.FindTopWindow(caption), nullptr) << c.name;
            }
            ::Sleep(20);
        }
        EXPECT_TRUE(RunHasEnded(window)) << c.name;
        for (const wchar_t* caption : {L"Error", kNewCaption, kCurrentCaption}) {
            EXPECT_EQ(app.FindTopWindow(caption), nullptr) << c.name;
        }
        EndProgram(app, window);
        // With a server up, exactly one request shows that the silent check did happen.
        if (server) {
            EXPECT_EQ(server->Requests().size(), 1u) << c.name;
        }
    }
}

} // namespace
