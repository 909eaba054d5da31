// The run start and the order of the run, with a recorder in the window's
// place and phases that only note that they ran.
#include "cleanup/RunDriver.h"
#include "tests/support/RecorderHost.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace dr;
using drtest::RecorderHost;
using drtest::TempDir;

namespace {

// Options -------------------------------------------------------------------

struct OptionCase {
    const wchar_t* arguments;
    // The settings as read from the ini file; each case sets at most one field, through With.
    RunSettings settings;
    // Expected: TF, TIF, FF, CurrentUserOnly, NoWait, LogEnabled, DebugMode.
    bool tf, tif, ff, currentUser, noWait, log, debug;
};

// Builds settings with exactly one key set to value and the rest left default; an unknown key
// throws, so a mistyped case fails instead of testing nothing.
RunSettings With(const wchar_t* key, const wchar_t* value) {
    RunSettings s;
    const std::wstring k = key;
    // The nested conditional picks a pointer into the local copy, so one assignment below fills
    // whichever field the key named.
    std::wstring* field = k == L"TFNoDelete"        ? &s.TFNoDelete
                          : k == L"TIFNoDelete"     ? &s.TIFNoDelete
                          : k == L"FFNoDelete"      ? &s.FFNoDelete
                          : k == L"CurrentUserOnly" ? &s.CurrentUserOnly
                          : k == L"NoLog"           ? &s.NoLog
                          : k == L"NoWait"          ? &s.NoWait
                                                    : nullptr;
    if (field == nullptr) {
        throw std::logic_error("unknown key");
    }
    *field = value;
    return s;
}

TEST(RunOptions, ComeFromExactYSettingsAndSwitchesAnywhereInTheLowerCasedArguments) {
    // Rules the cases establish: a setting switches an option on only when it is exactly Y. An
    // argument switches it on when its name appears anywhere in the arguments, in any case, so
    // xnowaitx counts. Logging is on by default, NoLog turns it off, and debug turns it back on
    // and sets DebugMode even with NoLog=Y.
    const OptionCase cases[] = {
        {L"", {}, false, false, false, false, false, true, false},
        {L"tfnodelete", {}, true, false, false, false, false, true, false},
        // "tfnodelete" is not a part of "tifnodelete".
        {L"tifnodelete", {}, false, true, false, false, false, true, false},
        {L"/FFNODELETE", {}, false, false, true, false, false, true, false},
        {L"-CurrentUserOnly", {}, false, false, false, true, false, true, false},
        {L"xnowaitx", {}, false, false, false, false, true, true, false},
        {L"", With(L"TFNoDelete", L"Y"), true, false, false, false, false, true, false},
        {L"", With(L"TIFNoDelete", L"Y"), false, true, false, false, false, true, false},
        {L"", With(L"FFNoDelete", L"Y"), false, false, true, false, false, true, false},
        {L"", With(L"CurrentUserOnly", L"Y"), false, false, false, true, false, true, false},
        {L"", With(L"NoWait", L"Y"), false, false, false, false, true, true, false},
        {L"", With(L"TFNoDelete", L"y"), false, false, false, false, false, true, false},
        {L"", With(L"NoWait", L"Yes"), false, false, false, false, false, true, false},
        {L"nolog", {}, false, false, false, false, false, false, false},
        {L"NOLOG", {}, false, false, false, false, false, false, false},
        {L"", With(L"NoLog", L"Y"), false, false, false, false, false, false, false},
        {L"", With(L"NoLog", L"y"), false, false, false, false, false, true, false},
        {L"nolog debug", {}, false, false, false, false, false, true, true},
        {L"DEBUG", With(L"NoLog", L"Y"), false, false, false, false, false, true, true},
        // "noauto" is for the end of the run and switches nothing here.
        {L"noauto", {}, false, false, false, false, false, true, false},
    };
    for (const OptionCase& c : cases) {
        // Fresh globals and values for each case, since EvaluateOptions writes its results into
        // them.
        RunGlobals globals;
        RunValues values;
        EvaluateOptions(c.settings, c.arguments, globals, values);
        const std::wstring where = std::wstring(L"arguments \"") + c.arguments + L"\"";
        // SCOPED_TRACE takes narrow text, so the wide description is narrowed one character at a
        // time; the arguments here are ASCII, so nothing is lost.
        SCOPED_TRACE(std::string(where.begin(), where.end()));
        EXPECT_EQ(values.TFNoDelete, c.tf);
        EXPECT_EQ(values.TIFNoDelete, c.tif);
        EXPECT_EQ(values.FFNoDelete, c.ff);
        EXPECT_EQ(values.CurrentUserOnly, c.currentUser);
        EXPECT_EQ(values.NoWait, c.noWait);
        EXPECT_EQ(globals.LogEnabled, c.log);
        EXPECT_EQ(globals.DebugMode, c.debug);
    }
}

TEST(RunOptions, AreReadFromTheSettingsFile) {
    TempDir dir;
    const std::wstring ini = dir / L"Dustraven.ini";
    // Values come back exactly as stored, case included (TFNoDelete=y stays y); whether a value
    // switches an option on is decided later by EvaluateOptions.
    drtest::WriteFile(ini, std::string_view("[Main]\r\nAutoUpdateCheck=Y\r\n"
                                            "[Options]\r\nTIFNoDelete=Y\r\nTFNoDelete=y\r\n"
                                            "FFNoDelete=N\r\nCurrentUserOnly=Y\r\nNoLog=\r\n"
                                            "NoWait=Y\r\n"));
    const RunSettings s = ReadRunSettings(ini);
    EXPECT_EQ(s.AutoUpdateCheck, L"Y");
    EXPECT_EQ(s.TIFNoDelete, L"Y");
    EXPECT_EQ(s.TFNoDelete, L"y");
    EXPECT_EQ(s.FFNoDelete, L"N");
    EXPECT_EQ(s.CurrentUserOnly, L"Y");
    EXPECT_EQ(s.NoLog, L"");
    EXPECT_EQ(s.NoWait, L"Y");
    // A missing file gives empty strings rather than an error.
    const RunSettings none = ReadRunSettings(dir / L"missing.ini");
    EXPECT_EQ(none.AutoUpdateCheck, L"");
    EXPECT_EQ(none.NoLog, L"");
}

TEST(RunOptions, TheArgumentsAreTheCommandLineWithoutTheProgramsPath) {
    const struct {
        const wchar_t* commandLine;
        const wchar_t* arguments;
    } cases[] = {
        {L"\"C:\\Program Files\\Dustraven\\Dustraven.exe\" nolog  nowait",
         L"nolog  nowait"},
        {L"C:\\Tools\\Dustraven.exe   debug ", L"debug "},
        {L"Dustraven.exe\tnowait", L"nowait"},
        {L"\"C:\\a b\\Dustraven.exe\"nowait", L"nowait"},
        {L"\"C:\\a b\\Dustraven.exe\"", L""},
        {L"Dustraven.exe", L""},
        {L"Dustraven.exe   ", L""},
        {L"\"C:\\unclosed quote nolog", L""},
        {L"", L""},
    };
    // ArgumentsOf drops the program path, quoted or not, and the blanks or tab right after it, but
    // keeps the inner and trailing spaces of the rest. A quote that never closes takes the whole
    // line, leaving empty arguments.
    for (const auto& c : cases) {
        EXPECT_EQ(ArgumentsOf(c.commandLine), c.arguments);
    }
}

// The run ----------------------------------------------------------------------

class RunDriverTest : public ::testing::Test {
  protected:
    TempDir dir;
    RunGlobals globals;
    RunState state;
    RunValues values;
    // The host records each call made on it as a text event, in the order the tests compare.
    RecorderHost host{&globals};
    // The tests read state, values and globals from the fixture after RunCleanup(run, ...), so
    // changes made through run land in these members.
    RunContext run{globals, state, values, host};
    RunInputs inputs;
    std::vector<std::wstring> profiles{L"alice", L"bob"};
    int updateChecks = 0;

    void SetUp() override {
        inputs.IniFile = dir / L"Dustraven.ini";
        inputs.LogFile = dir / L"Dustraven.log";
        // Counts and records each call, so tests can see whether the update check ran and where it
        // fell among the host events.
        inputs.SilentUpdateCheck = [this] {
            ++updateChecks;
            host.events.push_back(L"updateCheck");
        };
        // The phases only record an event; the list phase supplies the two profile names that the
        // visits then receive in order.
        inputs.Phases.BuildProfileList = [this](RunContext& r) {
            host.events.push_back(L"phase:list");
            r.values.ProfileNames = profiles;
        };
        inputs.Phases.VisitProfile = [this](RunContext& r, const std::wstring& name) {
            host.events.push_back(L"phase:visit " + name);
            // Logs through the run, so the log shows one entry per visited profile.
            r.Log(L"User profile: " + name);
        };
        inputs.Phases.WriteTotals = [this](RunContext&) {
            host.events.push_back(L"phase:totals");
        };
        inputs.Phases.EndRun = [this](RunContext& r) {
            host.events.push_back(L"phase:end");
            // Ends the run as a window close would, recorded by the host as progExit.
            r.host.ProgExit();
        };
    }

    void Ini(std::string_view content) { drtest::WriteFile(inputs.IniFile, content); }
    std::string Log() { return drtest::ReadFile(inputs.LogFile); }
    // The log without its banner line.
    std::string LogAfterBanner() {
        const std::string log = Log();
        // The banner is the first CRLF-terminated line; a log without a CRLF counts as having
        // nothing after it.
        const size_t end = log.find("\r\n");
        return end == std::string::npos ? std::string() : log.substr(end + 2);
    }
};

TEST_F(RunDriverTest, StartsInItsOrderAndRunsThePhasesForEachProfile) {
    // Set before the run to show that RunCleanup resets them. FirstActivate, QuitClicked and
    // StayOpen end false, and DebugMode is cleared because the arguments hold no debug.
    state.QuitClicked = true;
    state.StayOpen = true;
    globals.DebugMode = true;
    inputs.Arguments = L"nowait";
    RunCleanup(run, inputs);

    // Expected order: Quit disabled, busy pointer, repaint and one event pump. Then come the
    // profile list, clearing the results, one visit per profile in list order, totals, end, and
    // the exit the end phase calls.
    const std::vector<std::wstring> expected = {
        L"disableQuit",   L"pointer:ArrowHourglass", L"repaint",          L"pump",
        L"phase:list",    L"clear",                  L"phase:visit alice", L"phase:visit bob",
        L"phase:totals",  L"phase:end",              L"progExit"};
    EXPECT_EQ(host.events, expected);
    EXPECT_FALSE(state.FirstActivate);
    EXPECT_FALSE(state.QuitClicked);
    EXPECT_FALSE(state.StayOpen);
    EXPECT_FALSE(globals.DebugMode);
    EXPECT_TRUE(values.NoWait);
    EXPECT_EQ(values.CommandLine, L"nowait");
    // The visit phase logs only the profile line, so the blank line before each entry and the one
    // after the last are written by RunCleanup itself.
    EXPECT_EQ(LogAfterBanner(),
              "\r\nUser profile: alice\r\n\r\nUser profile: bob\r\n\r\n");
    // No update check, because no settings file exists in the temp folder.
    EXPECT_EQ(updateChecks, 0);
}

TEST_F(RunDriverTest, TheBannerNamesTheArgumentsAsTyped) {
    inputs.Arguments = L"NoWait  /Debug";
    RunCleanup(run, inputs);
    const std::string log = Log();
    // rfind from position 0 checks that the log begins with the banner text.
    ASSERT_EQ(log.rfind("Dustraven started at ", 0), 0u) << log;
    const std::string banner = log.substr(0, log.find("\r\n"));
    // The arguments appear as typed, mixed case and double space included, not lower-cased as for
    // option matching.
    EXPECT_TRUE(banner.ends_with(" with command parameters: NoWait  /Debug")) << banner;
}

TEST_F(RunDriverTest, TheBannerOfARunWithoutArgumentsEndsAfterTheColonAndBlank) {
    SYSTEMTIME now{};
    now.wYear = 2026;
    now.wMonth = 3;
    now.wDay = 7;
    now.wHour = 14;
    now.wMinute = 5;
    now.wSecond = 9;
    // LogBanner is called directly with a fixed time, so the ending for empty arguments is checked
    // without the clock.
    const std::wstring banner = LogBanner(L"", now);
    EXPECT_TRUE(banner.starts_with(L"Dustraven started at "));
    EXPECT_TRUE(banner.ends_with(L" with command parameters: "));
    // The date and the time stand between, in the system's formats.
    EXPECT_NE(banner.find(L"2026"), std::wstring::npos);
}

TEST_F(RunDriverTest, NoLogLeavesAnOlderLogUntouchedAndDebugKeepsTheLog) {
    drtest::WriteFile(inputs.LogFile, std::string_view("older log\r\n"));
    Ini("[Options]\r\nNoLog=Y\r\n");
    RunCleanup(run, inputs);
    EXPECT_FALSE(globals.LogEnabled);
    // With NoLog=Y the older log is not rewritten, so its content stays byte for byte.
    EXPECT_EQ(Log(), "older log\r\n");

    // A second run with fresh state and host but the same globals: debug overrides the NoLog=Y
    // still in the file, and the log now starts with a new banner.
    RunState second;
    RunValues secondValues;
    RecorderHost secondHost{&globals};
    RunContext secondRun{globals, second, secondValues, secondHost};
    inputs.Arguments = L"debug";
    RunCleanup(secondRun, inputs);
    EXPECT_TRUE(globals.LogEnabled);
    EXPECT_TRUE(globals.DebugMode);
    EXPECT_EQ(Log().rfind("Dustraven started at ", 0), 0u);
}

TEST_F(RunDriverTest, ALogThatCannotBeCreatedDoesNotStopTheRun) {
    // A folder where the log should go: the file cannot be created.
    drtest::MakeDirs(inputs.LogFile);
    RunCleanup(run, inputs);
    EXPECT_FALSE(globals.LogEnabled);
    // The first line shown on the host is kLogNotWritten followed by the log path.
    EXPECT_EQ(host.lines.front(), kLogNotWritten + inputs.LogFile);
    // Five phase events: the list, two visits, totals and end.
    EXPECT_EQ(host.EventsStartingWith(L"phase:").size(), 5u) << "the run went on";
}

TEST_F(RunDriverTest, TheSilentUpdateCheckRunsOnlyWhenTheSettingIsExactlyY) {
    const struct {
        const char* ini;
        int checks;
    } cases[] = {
        {"[Main]\r\nAutoUpdateCheck=Y\r\n", 1},
        {"[Main]\r\nAutoUpdateCheck=y\r\n", 0},
        {"[Main]\r\nAutoUpdateCheck=N\r\n", 0},
        {"[Options]\r\nAutoUpdateCheck=Y\r\n", 0},
    };
    // Only the exact value Y under [Main] starts the check; y, N, or the key under another section
    // do not.
    for (const auto& c : cases) {
        Ini(c.ini);
        updateChecks = 0;
        RunState s;
        RunValues v;
        RecorderHost h{&globals};
        // Rebinds the check to this case's host, so its position among h's events can be compared.
        inputs.SilentUpdateCheck = [&] {
            ++updateChecks;
            h.events.push_back(L"updateCheck");
        };
        RunContext r{globals, s, v, h};
        RunCleanup(r, inputs);
        EXPECT_EQ(updateChecks, c.checks) << c.ini;
        if (c.checks == 1) {
            // After the pointer is set, before the window is repainted.
            const std::vector<std::wstring> start(h.events.begin(), h.events.begin() + 5);
            const std::vector<std::wstring> expected = {
                L"disableQuit", L"pointer:ArrowHourglass", L"updateCheck", L"repaint", L"pump"};
            EXPECT_EQ(start, expected);
        }
    }
}

TEST_F(RunDriverTest, AWindowClosedWhileEventsArePumpedEndsTheRun) {
    // Calling ProgExit inside the first pump closes the run there: no phase or clearing may
    // follow, and the exit happens exactly once.
    host.onPump = [this](int) { host.ProgExit(); };
    RunCleanup(run, inputs);
    EXPECT_TRUE(host.EventsStartingWith(L"phase:").empty());
    EXPECT_TRUE(host.EventsStartingWith(L"clear").empty());
    EXPECT_EQ(host.progExits, 1);
    // The log was closed by the close, with its banner.
    EXPECT_EQ(Log().rfind("Dustraven started at ", 0), 0u);
}

TEST_F(RunDriverTest, TheEnvironmentIsReadAfterThePump) {
    struct Variable {
        const wchar_t* name;
        const wchar_t* value;
    };
    const Variable variables[] = {{L"USERNAME", L"carol"},
                                  {L"TEMP", L"C:\\t1"},
                                  {L"TMP", nullptr},
                                  {L"USERPROFILE", L"C:\\Users\\carol"}};
    // Saves the current values, so the run's environment changes can be undone after it.
    std::vector<std::wstring> saved;
    for (const auto& v : variables) {
        wchar_t buffer[1024] = L"";
        ::GetEnvironmentVariableW(v.name, buffer, 1024);
        saved.push_back(buffer);
    }
    // Set while the run pumps: what counts is the environment after the pump.
    host.onPump = [&](int) {
        for (const auto& v : variables) {
            ::SetEnvironmentVariableW(v.name, v.value);
        }
    };
    // Set to true first, to show that the run resets both flags to false.
    values.TempAlreadyCleaned = true;
    values.TmpAlreadyCleaned = true;
    RunCleanup(run, inputs);
    // Puts back the values saved before the run, so later tests see the old environment.
    for (size_t i = 0; i < saved.size(); ++i) {
        ::SetEnvironmentVariableW(variables[i].name, saved[i].c_str());
    }
    EXPECT_EQ(values.CurrentUserName, L"carol");
    EXPECT_EQ(values.SystemTemp, L"C:\\t1");
    EXPECT_EQ(values.SystemTmp, L"");
    EXPECT_EQ(values.UserProfile, L"C:\\Users\\carol");
    EXPECT_FALSE(values.TempAlreadyCleaned);
    EXPECT_FALSE(values.TmpAlreadyCleaned);
    EXPECT_FALSE(values.OsName.empty());
}

TEST_F(RunDriverTest, OnceTheTrapIsArmedAFailingStepIsLoggedAndTheRunGoesOn) {
    // The visit arms the trap before throwing. The first profile's failure is then handled as a
    // listing failure: the list-failed flag is set, and the fixed administrator message is logged
    // instead of the exception text. The second visit and the later phases still run.
    inputs.Phases.VisitProfile = [this](RunContext& r, const std::wstring& name) {
        host.events.push_back(L"phase:visit " + name);
        r.values.TrapArmed = true;
        if (name == L"alice") {
            throw std::runtime_error("listing refused");
        }
    };
    RunCleanup(run, inputs);
    EXPECT_TRUE(values.FirefoxListFailed);
    EXPECT_EQ(host.EventsStartingWith(L"phase:").size(), 5u);
    EXPECT_EQ(LogAfterBanner(),
              "\r\n    directory read failed -- need to run as administrator\r\n\r\n\r\n");
}

TEST_F(RunDriverTest, AFailureBeforeTheTrapIsArmedIsShownAndTheRunGoesToItsEnd) {
    // Without TrapArmed, a throw from any phase skips the remaining phases but still runs EndRun.
    // The host's last line is kRunStopped followed by the exception text.
    const auto fail = [](RunContext&) { throw std::runtime_error("out of memory"); };
    const struct {
        const char* phase;
        std::vector<std::wstring> ran;
    } cases[] = {{"list", {L"phase:end"}},
                 {"visit", {L"phase:list", L"phase:visit alice", L"phase:end"}},
                 {"totals", {L"phase:list", L"phase:visit alice", L"phase:visit bob", L"phase:end"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        // A copy of the fixture's inputs, so each case replaces just one phase.
        RunInputs failing = inputs;
        const std::string phase = c.phase;
        if (phase == "list") {
            failing.Phases.BuildProfileList = fail;
        } else if (phase == "visit") {
            failing.Phases.VisitProfile = [this](RunContext&, const std::wstring& name) {
                host.events.push_back(L"phase:visit " + name);
                throw std::runtime_error("out of memory");
            };
        } else {
            failing.Phases.WriteTotals = fail;
        }
        RunState s;
        RunValues v;
        RecorderHost h{&globals};
        // The phases record into the fixture's host, not h, so it is cleared for each case; h only
        // collects the shown lines.
        host.events.clear();
        failing.Phases.EndRun = [this](RunContext&) { host.events.push_back(L"phase:end"); };
        RunContext r{globals, s, v, h};
        RunCleanup(r, failing);
        EXPECT_EQ(host.EventsStartingWith(L"phase:"), c.ran);
        ASSERT_FALSE(h.lines.empty());
        EXPECT_EQ(h.lines.back(), std::wstring(kRunStopped) + L"out of memory");
        // A failure outside the trap leaves the list-failed flag unset.
        EXPECT_FALSE(v.FirefoxListFailed);
    }
}

} // namespace
