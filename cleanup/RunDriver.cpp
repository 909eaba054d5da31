/*
 * Drives one cleanup run from the settings to its end. It reads the settings file, folds the
 * command-line switches into them, opens the log, optionally checks for an update and reads the
 * environment. It then calls the phases from RunPhases in a fixed order. Each phase runs through
 * Guarded; a non-empty result skips the remaining profiles and the totals, shows the reason, and
 * still lets EndRun run. Wherever events may have been handled, IsClosed is checked so nothing
 * touches a window that is gone.
 */
#include "cleanup/RunDriver.h"

#include "cleanup/Phases.h"
#include "cleanup/RunTrap.h"
#include "common/ProcLib.h"
#include "common/Text.h"
#include "settings/Settings.h"
#include "update/AutoUpdateCheck.h"

#include <exception>
#include <vector>

namespace dr {

namespace {

std::wstring Environment(const wchar_t* name) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        // The call returns the length without the terminating null when the value fits, or the
        // size needed including it when not. A 300-character value first returns 301, the buffer
        // grows to 301, and the second call returns 300. Zero, for a missing or empty variable,
        // gives an empty string.
        const DWORD length =
            ::GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(length);
    }
}

bool IsBlankOrTab(wchar_t c) { return c == L' ' || c == L'\t'; }

// Runs one phase. Once the trap is armed, a failing phase is noted by the trap
// and the run goes on with the next one. Before that, nothing is there to
// catch it: the run skips to its end, so that the window can still close, and
// the results box tells why. Returns that reason, or "" when the run goes on.
template <typename Phase> std::wstring Guarded(RunContext& run, Phase&& phase) {
    try {
        phase();
    } catch (const std::exception& failure) {
        // A message that converts to nothing is shown as "?", so the result still stops the run.
        if (!run.values.TrapArmed) {
            const std::wstring reason = FromAnsi(failure.what());
            return reason.empty() ? L"?" : reason;
        }
        TrapFailure(run);
    }
    return {};
}

} // namespace

RunSettings ReadRunSettings(const std::wstring& iniFile) {
    RunSettings s;
    s.AutoUpdateCheck = ReadIniString(iniFile, ini::kMain, ini::kAutoUpdateCheck);
    s.TIFNoDelete = ReadIniString(iniFile, ini::kOptions, ini::kTIFNoDelete);
    s.TFNoDelete = ReadIniString(iniFile, ini::kOptions, ini::kTFNoDelete);
    s.FFNoDelete = ReadIniString(iniFile, ini::kOptions, ini::kFFNoDelete);
    s.CurrentUserOnly = ReadIniString(iniFile, ini::kOptions, ini::kCurrentUserOnly);
    s.NoLog = ReadIniString(iniFile, ini::kOptions, ini::kNoLog);
    s.NoWait = ReadIniString(iniFile, ini::kOptions, ini::kNoWait);
    return s;
}

void EvaluateOptions(const RunSettings& settings, std::wstring_view arguments,
                     RunGlobals& globals, RunValues& values) {
    const std::wstring lower = ToLower(arguments);
    // Switches are found as substrings anywhere in the lower-cased arguments.
    const auto given = [&lower](const wchar_t* name) { return Contains(lower, name); };
    globals.DebugMode = given(switches::kDebug);
    values.TFNoDelete = IsOn(settings.TFNoDelete) || given(switches::kTFNoDelete);
    values.TIFNoDelete = IsOn(settings.TIFNoDelete) || given(switches::kTIFNoDelete);
    values.FFNoDelete = IsOn(settings.FFNoDelete) || given(switches::kFFNoDelete);
    values.CurrentUserOnly = IsOn(settings.CurrentUserOnly) || given(switches::kCurrentUserOnly);
    values.NoWait = IsOn(settings.NoWait) || given(switches::kNoWait);
    // Debug mode keeps the log on, whatever the settings file or the switches say.
    globals.LogEnabled = true;
    if (!globals.DebugMode && (IsOn(settings.NoLog) || given(switches::kNoLog))) {
        globals.LogEnabled = false;
    }
}

std::wstring ArgumentsOf(std::wstring_view commandLine) {
    size_t at = 0;
    if (!commandLine.empty() && commandLine[0] == L'"') {
        // A quoted path ends at the next quote, whatever follows it.
        const size_t close = commandLine.find(L'"', 1);
        // For "C:\App\dr.exe"  noauto, the scan ends after the closing quote, the blanks are
        // skipped and "noauto" is returned; a quote that never closes leaves nothing.
        at = close == std::wstring_view::npos ? commandLine.size() : close + 1;
    } else {
        while (at < commandLine.size() && !IsBlankOrTab(commandLine[at])) {
            ++at;
        }
    }
    while (at < commandLine.size() && IsBlankOrTab(commandLine[at])) {
        ++at;
    }
    return std::wstring(commandLine.substr(at));
}

std::wstring LogBanner(std::wstring_view arguments, const SYSTEMTIME& now) {
    wchar_t date[128] = L"";
    wchar_t time[128] = L"";
    ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 128,
                      nullptr);
    ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &now, nullptr, time, 128);
    return std::wstring(L"Dustraven started at ") + date + L" " + time +
           L" with command parameters: " + std::wstring(arguments);
}

std::wstring LogFilePath() { return ExeFolder() + L"\\Dustraven.log"; }

RunPhases ProgramPhases() {
    return RunPhases{&BuildProfileList, &VisitProfile, &WriteTotals, &EndRun};
}

RunInputs ProgramRunInputs() {
    RunInputs inputs;
    inputs.Arguments = ArgumentsOf(::GetCommandLineW());
    inputs.IniFile = IniFilePath;
    inputs.LogFile = LogFilePath();
    inputs.SilentUpdateCheck = [] {
        bool ignored = false;
        CheckForUpdate(true, ignored);
    };
    inputs.Phases = ProgramPhases();
    return inputs;
}

RunGlobals& ProgramRunGlobals() {
    // Built on the first call and kept for the program's life, so every caller shares one set of
    // globals.
    static RunGlobals globals;
    return globals;
}

void RunCleanup(RunContext& run, const RunInputs& inputs) {
    RunGlobals& globals = run.globals;
    RunState& state = run.state;
    RunValues& values = run.values;
    RunHost& host = run.host;

    // Reset first, so values of QuitClicked and StayOpen left from earlier are not seen by EndRun.
    state.FirstActivate = false;
    state.QuitClicked = false;
    state.StayOpen = false;
    globals.DebugMode = false;

    const RunSettings settings = ReadRunSettings(inputs.IniFile);
    globals.AutoUpdateSetting = settings.AutoUpdateCheck;

    values.CommandLine = inputs.Arguments;
    EvaluateOptions(settings, inputs.Arguments, globals, values);

    // A log that cannot be created does not stop the run: it goes on without
    // one and says so in the results box (after the box is cleared below).
    bool logFailed = false;
    if (globals.LogEnabled) {
        if (globals.LogFile.Open(inputs.LogFile)) {
            SYSTEMTIME now;
            ::GetLocalTime(&now);
            globals.LogFile.Line(LogBanner(inputs.Arguments, now));
            globals.LogFile.Line(L"");
        } else {
            globals.LogEnabled = false;
            logFailed = true;
        }
    }

    host.DisableQuit();
    host.SetPointer(MousePointer::ArrowHourglass);

    // Only the exact value "Y" in the settings file turns the check on.
    if (globals.AutoUpdateSetting == L"Y" && inputs.SilentUpdateCheck) {
        inputs.SilentUpdateCheck();
    }
    // The update check and the pumped events may have let the window close; the run then ends
    // without touching it.
    if (host.IsClosed()) {
        return;
    }

    host.RepaintWindow();
    host.PumpEvents();
    if (host.IsClosed()) {
        return;
    }

    values.CurrentUserName = Environment(L"USERNAME");
    values.SystemTemp = Environment(L"TEMP");
    values.SystemTmp = Environment(L"TMP");
    values.TempAlreadyCleaned = false;
    values.TmpAlreadyCleaned = false;
    values.UserProfile = Environment(L"USERPROFILE");

    const RunPhases& phases = inputs.Phases;
    std::wstring stopped = Guarded(run, [&] { phases.BuildProfileList(run); });

    host.ClearResults();
    std::wstring version;
    std::wstring servicePack;
    values.OsName.clear();
    // OsName is filled after the profile list and before any visit, because LayoutOf chooses
    // folders by it.
    GetOSVersion(values.OsName, version, servicePack);
    if (logFailed) {
        host.UpdateResults(kLogNotWritten + inputs.LogFile);
    }

    // By index and with a copy of each name: the phases may change the run's values.
    for (size_t i = 0; stopped.empty() && i < values.ProfileNames.size(); ++i) {
        const std::wstring name = values.ProfileNames[i];
        stopped = Guarded(run, [&] { phases.VisitProfile(run, name); });
        run.Log(L"");
    }

    if (stopped.empty()) {
        stopped = Guarded(run, [&] { phases.WriteTotals(run); });
    }
    if (!stopped.empty() && !host.IsClosed()) {
        host.UpdateResults(kRunStopped + stopped);
    }
    // A flush failure is reported only while the window is still open.
    if (globals.LogEnabled && !globals.LogFile.Flush() && !host.IsClosed()) {
        host.UpdateResults(kLogNotWritten + inputs.LogFile);
    }

    if (!host.IsClosed()) {
        phases.EndRun(run);
    }
}

} // namespace dr
