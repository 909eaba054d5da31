// The cleanup run, from reading the options to the end of the run, as the main
// window's first activation performs it. The run reaches the window only
// through RunHost, so it can also run with a recorder in the window's place.
#pragma once

#include "cleanup/RunContext.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace dr {

// The command-line switches, found anywhere in the lower-cased arguments.
namespace switches {
inline constexpr wchar_t kTFNoDelete[] = L"tfnodelete";
inline constexpr wchar_t kTIFNoDelete[] = L"tifnodelete";
inline constexpr wchar_t kFFNoDelete[] = L"ffnodelete";
inline constexpr wchar_t kCurrentUserOnly[] = L"currentuseronly";
inline constexpr wchar_t kNoWait[] = L"nowait";
inline constexpr wchar_t kNoLog[] = L"nolog";
inline constexpr wchar_t kDebug[] = L"debug";
} // namespace switches

// Put before the log's path in the results box when the log cannot be written.
inline constexpr wchar_t kLogNotWritten[] = L"The log file could not be written: ";
// Put before the reason in the results box when a step fails before the trap is armed.
inline constexpr wchar_t kRunStopped[] = L"The run stopped: ";

// The seven settings a run reads, as ReadIniString gives them.
struct RunSettings {
    std::wstring AutoUpdateCheck;
    std::wstring TIFNoDelete;
    std::wstring TFNoDelete;
    std::wstring FFNoDelete;
    std::wstring CurrentUserOnly;
    std::wstring NoLog;
    std::wstring NoWait;
};

// Reads [Main] AutoUpdateCheck, then the six keys of [Options], in that order.
RunSettings ReadRunSettings(const std::wstring& iniFile);

// DebugMode, the effective options and LogEnabled from the settings and the
// arguments. A setting counts only when it is exactly "Y"; a switch counts
// wherever it stands in the lower-cased arguments. "debug" keeps the log on.
void EvaluateOptions(const RunSettings& settings, std::wstring_view arguments,
                     RunGlobals& globals, RunValues& values);

// The arguments as typed: the command line without the program's path (quoted
// or not) and the blanks after it.
std::wstring ArgumentsOf(std::wstring_view commandLine);

// The log's first line: "Dustraven started at ", the short date, " ", the
// time, " with command parameters: " and the arguments.
std::wstring LogBanner(std::wstring_view arguments, const SYSTEMTIME& now);

// "Dustraven.log" beside the executable.
std::wstring LogFilePath();

// The phases the run calls, in order; normally those of cleanup/Phases.h.
struct RunPhases {
    std::function<void(RunContext&)> BuildProfileList;
    std::function<void(RunContext&, const std::wstring&)> VisitProfile;
    std::function<void(RunContext&)> WriteTotals;
    std::function<void(RunContext&)> EndRun;
};
RunPhases ProgramPhases();

// What a run takes from outside.
struct RunInputs {
    std::wstring Arguments; // as typed
    std::wstring IniFile;
    std::wstring LogFile;
    std::function<void()> SilentUpdateCheck;
    RunPhases Phases;
};
// The inputs of this process: its arguments, IniFilePath, the log beside the
// executable, the real update check and phases.
RunInputs ProgramRunInputs();

// The program-wide run state (LogEnabled, LogFile, DebugMode, AutoUpdateSetting).
RunGlobals& ProgramRunGlobals();

// The whole run: the start steps, then the phases. Returns early when the
// window is closed while the run handles events.
void RunCleanup(RunContext& run, const RunInputs& inputs);

} // namespace dr
