// Start-up and the first-run introduction, on the real program.
#include "app/IntroIds.h"
#include "cleanup/MainWindowIds.h"
#include "settings/Settings.h"
#include "tests/support/Driver.h"

#include <gtest/gtest.h>

using drtest::App;
namespace intro = dr::IntroId;
namespace mainwin = dr::MainWindowId;

namespace {

// Reads the value straight from the settings file on disk, so the test sees what the program saved
// rather than what it holds in memory.
std::wstring OpeningPrompt(const App& app) {
    return dr::ReadIniString(app.IniPath(), dr::ini::kMain, dr::ini::kOpeningPrompt);
}

// Ends a run that has reached its end, through the title bar.
void CloseMainWindow(App& app, HWND window) {
    // Quit is enabled only once the run is over, so the title-bar close never arrives in the
    // middle of a run.
    App::WaitUntilEnabled(window, mainwin::cmdQuit);
    App::CloseByTitleBar(window);
    EXPECT_TRUE(app.WaitForExit());
}

TEST(Startup, WithoutSettingsFileTheIntroductionShowsItsText) {
    // No WriteIni here, so the program starts without any settings file.
    App app;
    app.Start(L"nowait");
    HWND window = app.WaitForIntro();
    EXPECT_EQ(App::Caption(window), L"Dustraven");
    EXPECT_EQ(App::Text(window, intro::lblIntro),
              L"This program will delete all the Temporary Internet Files (IE and Firefox) and "
              L"Windows Temp files for all user profiles on this computer.  To have the program "
              L"run in automatic mode (no prompting at all), check on the option box below.");
    EXPECT_EQ(App::Text(window, intro::chkDoNotShow),
              L"Do not show this dialog again (always run in auto mode)");
    EXPECT_FALSE(App::IsChecked(window, intro::chkDoNotShow));
    EXPECT_EQ(App::Text(window, intro::cmdProceed), L"&Proceed");
    EXPECT_EQ(App::Text(window, intro::cmdQuit), L"&Quit");
    // No top window with the main window's caption and results control is up behind the
    // introduction.
    EXPECT_EQ(app.FindTopWindow(L"Dustraven", mainwin::txtResults), nullptr);
}

// ticked is the box state to set, button the introduction control to click, written the
// OpeningPrompt value expected afterwards, and runs whether the main window must follow.
struct ChoiceCase {
    const char* name;
    bool ticked;
    int button;
    const wchar_t* written;
    bool runs;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

// Test names from the cases' own names.
template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    // The const char* name converts to the std::string that gtest takes as the test's name.
    return info.param.name;
}

class IntroChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(IntroChoice, IsWrittenAndThenTheMainWindowRunsOrTheProgramEnds) {
    const ChoiceCase& c = GetParam();
    App app;
    app.Start(L"nowait");
    HWND window = app.WaitForIntro();
    App::SetCheck(window, intro::chkDoNotShow, c.ticked);
    App::Click(window, c.button);
    EXPECT_EQ(OpeningPrompt(app), c.written);
    if (c.runs) {
        CloseMainWindow(app, app.WaitForMainWindow());
        EXPECT_TRUE(app.LogExists());
    } else {
        EXPECT_TRUE(app.WaitForExit(5000));
        EXPECT_FALSE(app.LogExists()) << "no run after Quit";
    }
}

// Ticking writes N and leaving the box unticked writes Y, for Proceed and Quit alike; only Proceed
// goes on to a run and a log.
INSTANTIATE_TEST_SUITE_P(Startup, IntroChoice,
                         ::testing::Values(
                             ChoiceCase{"ProceedUnticked", false, intro::cmdProceed, L"Y", true},
                             ChoiceCase{"ProceedTicked", true, intro::cmdProceed, L"N", true},
                             ChoiceCase{"QuitTicked", true, intro::cmdQuit, L"N", false},
                             ChoiceCase{"QuitUnticked", false, intro::cmdQuit, L"Y", false}),
                         CaseName<ChoiceCase>);

TEST(Startup, ClosingTheIntroductionThroughItsTitleBarWritesNothing) {
    App app;
    app.Start(L"nowait");
    HWND window = app.WaitForIntro();
    App::SetCheck(window, intro::chkDoNotShow, true);
    App::CloseByTitleBar(window);
    EXPECT_TRUE(app.WaitForExit(5000));
    // Even with the box ticked, closing by the title bar creates no settings file at all.
    EXPECT_FALSE(app.IniExists());
    EXPECT_FALSE(app.LogExists());
}

TEST(Startup, EnterInTheIntroductionProceeds) {
    App app;
    app.Start(L"nowait");
    HWND window = app.WaitForIntro();
    // Through the window's dialog keys, as a pressed Enter would arrive.
    App::Key(window, intro::chkDoNotShow, VK_RETURN);
    EXPECT_EQ(OpeningPrompt(app), L"Y");
    CloseMainWindow(app, app.WaitForMainWindow());
}

// ini is written as the whole settings file; introduction says which window must appear.
struct PromptCase {
    const char* name;
    const char* ini;
    bool introduction;
};

void PrintTo(const PromptCase& c, std::ostream* out) { *out << c.name; }

class OpeningPromptSetting : public ::testing::TestWithParam<PromptCase> {};

TEST_P(OpeningPromptSetting, DecidesBetweenIntroductionAndMainWindow) {
    const PromptCase& c = GetParam();
    App app;
    app.WriteIni(c.ini);
    app.Start(L"nowait");
    if (c.introduction) {
        HWND window = app.WaitForIntro();
        // Only the introduction is up; no main window opened alongside it.
        EXPECT_EQ(app.FindTopWindow(L"Dustraven", mainwin::txtResults), nullptr);
        App::CloseByTitleBar(window);
        EXPECT_TRUE(app.WaitForExit(5000));
    } else {
        HWND window = app.WaitForMainWindow();
        EXPECT_EQ(app.FindTopWindow(L"Dustraven", intro::chkDoNotShow), nullptr);
        CloseMainWindow(app, window);
    }
    // In both branches the file must still equal the text written, byte for byte.
    EXPECT_EQ(app.Ini(), c.ini) << "the start-up writes nothing";
}

// Only an uppercase Y shows the introduction; a lowercase y, a missing key or a settings file with
// no [Main] section all go straight to the main window.
INSTANTIATE_TEST_SUITE_P(
    Startup, OpeningPromptSetting,
    ::testing::Values(PromptCase{"UpperY", "[Main]\r\nOpeningPrompt=Y\r\n", true},
                      PromptCase{"N", "[Main]\r\nOpeningPrompt=N\r\n", false},
                      PromptCase{"LowerY", "[Main]\r\nOpeningPrompt=y\r\n", false},
                      PromptCase{"KeyMissing", "[Main]\r\nAutoUpdateCheck=N\r\n", false},
                      PromptCase{"OnlyOptions", "[Options]\r\nNoWait=Y\r\n", false}),
    CaseName<PromptCase>);

} // namespace
