// Checks the update server for a newer version of the program: downloads the
// update information file, finds the line that names the running program and
// compares the version listed there with the running one.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace dr {

// The data the check and its two dialogs exchange. The check fills it before
// a dialog is shown; the dialogs leave the user's answer in it.
struct UpdateInfoRecord {
    std::wstring ProgramName;    // the running executable's name without extension
    std::wstring YourVersion;    // the running version, "major.minor.revision"
    std::wstring CurrentVersion; // the version the matching line lists, trimmed
    std::wstring DownloadIt;     // "Y" after "&Yes" in the new-version dialog
    std::wstring AutoCheck;      // "Y" when the automatic-check box was ticked
};

extern UpdateInfoRecord UpdateInfo;

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

// "major.minor.revision" in plain decimal.
std::wstring VersionText(const ProgramVersion& version);

// The address of the update information file, fixed when the program is built.
std::wstring UpdateInfoUrl();
// The page "&Yes" opens, fixed when the program is built.
std::wstring DownloadPageUrl();

// The running executable's file name without folder and extension.
std::wstring RunningProgramName();
// The running executable's version resource (file version major.minor.0.revision);
// a program without one (a test program) has the version the build gives
// the resource.
ProgramVersion RunningVersion();

// What the update information file says about one program.
struct UpdateInfoOutcome {
    bool found = false;          // a data line names the program
    std::wstring currentVersion; // the version field of that line, trimmed
    bool isNewer = false;        // that version is greater than the running one
};

// Reads the contents of an update information file: lines end in CR LF; blank
// lines and comment lines (first character "'") are skipped, so is every line
// without exactly three comma-separated fields; the first data line whose
// name matches `programName` (in any case) counts. A version is newer only
// when it has exactly three whole-number parts, each a 16-bit signed number,
// that compare greater, major first.
UpdateInfoOutcome ReadUpdateInfo(std::wstring_view contents, std::wstring_view programName,
                                 const ProgramVersion& running);

// One version part: a whole number in the 16-bit signed range, blanks around
// it allowed; nothing for anything else.
std::optional<int> ReadVersionPart(std::wstring_view part);

// What a check compares and where it looks. The program checks for itself
// (RunningProgramSource); tests check against a server of their own.
struct UpdateSource {
    std::wstring url;
    std::wstring programName;
    ProgramVersion version;
    std::wstring downloadPage;
};
UpdateSource RunningProgramSource();

// Silent: shows nothing whatever the outcome (the hourglass aside). Interactive:
// reports a failed download in a message box and the outcome in a dialog, and
// opens the download page when the user asks for it. autoCheckWanted becomes
// true when the user asked for the check at every run start (interactive
// only); on a failed download and in silent mode it keeps the caller's value.
void CheckForUpdate(bool silent, bool& autoCheckWanted);
void CheckForUpdate(const UpdateSource& source, bool silent, bool& autoCheckWanted);

} // namespace dr
