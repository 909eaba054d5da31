// The phases of the run on a fixture "Users" tree under Wine: the profile
// list, the per-user targets, the Firefox caches, TEMP and TMP, the totals
// and the end of the run, with a recorder in place of the main window.
#include "cleanup/Phases.h"
#include "cleanup/ProfileWalk.h"
#include "cleanup/SystemTemp.h"
#include "common/ProcLib.h"
#include "tests/support/UnixSide.h"
#include "tests/unit/CleanupFixture.h"

using namespace dr;
using drtest::CleanupFixture;
using drtest::Exists;
using drtest::MakeDirs;
using drtest::WriteFile;

namespace {

// Converts the expected wide lines to the narrow form that LogLines returns, so whole logs can be
// compared with EXPECT_EQ.
std::vector<std::string> Lines(std::initializer_list<std::wstring> lines) {
    std::vector<std::string> ansi;
    for (const auto& line : lines) {
        ansi.push_back(drtest::Ansi(line));
    }
    return ansi;
}

// Tests whether one line is present after the same narrow conversion; it is used where only a few
// lines of a long log matter.
bool Holds(const std::vector<std::string>& lines, const std::wstring& line) {
    return std::find(lines.begin(), lines.end(), drtest::Ansi(line)) != lines.end();
}

// Each test works on a "Users" folder inside the sandbox. Bob is both the owner of USERPROFILE and
// the current user name, and the newer AppData layout applies.
class PhasesTest : public CleanupFixture {
  protected:
    // This is the profiles root. BuildProfileList is expected to derive the same path as the
    // parent of USERPROFILE.
    std::wstring users = sandbox / L"Users";

    // OsName "Win7" selects the newer layout, so TempOf, TifOf and FirefoxOf name the folders that
    // the run will actually clean.
    void SetUp() override {
        values.UserProfile = users + L"\\bob";
        values.CurrentUserName = L"bob";
        values.OsName = L"Win7";
    }

    std::wstring Profile(const std::wstring& name) const { return users + L"\\" + name; }
    std::wstring TempOf(const std::wstring& name) const {
        return Profile(name) + L"\\AppData\\Local\\Temp";
    }
    std::wstring TifOf(const std::wstring& name) const {
        return Profile(name) + L"\\AppData\\Local\\Microsoft\\Windows\\Temporary Internet Files";
    }
    std::wstring FirefoxOf(const std::wstring& name) const {
        return Profile(name) + L"\\AppData\\Local\\Mozilla\\Firefox\\Profiles";
    }

    // The whole run but its end: the list, the visits, the totals.
    void RunProfiles() {
        // Mirrors the order of the real run. BuildProfileList fills values.ProfileNames and zeroes
        // the totals, the results box is cleared, and then each profile is visited in list order
        // with a blank log line after it. WriteTotals and EndRun are left out and have their own
        // tests.
        BuildProfileList(run);
        host.ClearResults();
        for (const auto& name : values.ProfileNames) {
            VisitProfile(run, name);
            run.Log(L"");
        }
    }
};

// Of nine folders and one file, four names survive. Shared names (All Users, DEFAULT, public),
// dotted names (.config, john.smith) and the hidden folder are dropped. The rest come back sorted
// without regard to case, which is why "Default User" falls after bob.
TEST_F(PhasesTest, TheProfileListLeavesOutSharedHiddenAndDottedNames) {
    for (const wchar_t* name : {L"bob", L"alice", L"All Users", L"DEFAULT", L"public",
                                L"Default User", L".config", L"john.smith", L"secret"}) {
        MakeDirs(Profile(name));
    }
    WriteFile(Profile(L"plainfile"), 1); // not tested for being a folder
    ASSERT_TRUE(drtest::SetFolderAttributes(Profile(L"secret"), FILE_ATTRIBUTE_HIDDEN));
    // The totals are nonzero beforehand so the test shows that building the list resets both
    // counts to zero.
    state.TotalFileCount = 5;
    state.TotalByteCount = 50;

    BuildProfileList(run);

    // ProfilesRoot is the parent of USERPROFILE: sandbox\Users\bob gives sandbox\Users.
    EXPECT_EQ(values.ProfilesRoot, users);
    EXPECT_EQ(values.ProfileNames,
              (std::vector<std::wstring>{L"alice", L"bob", L"Default User", L"plainfile"}));
    EXPECT_EQ(state.TotalFileCount, 0);
    EXPECT_EQ(state.TotalByteCount, 0);
}

// Whenever no list can be made, the stale names are cleared and one log line says why. A
// USERPROFILE with no usable parent folder ("bob", empty, "\bob") is reported by its value. A
// parent that does not exist is named in a listing failure.
TEST_F(PhasesTest, NoProfileListWithoutAProfilesFolder) {
    struct Case {
        std::wstring userProfile;
        std::wstring logLine;
    };
    const Case cases[] = {
        {L"bob", L"No user profiles folder: USERPROFILE is bob"},
        {L"", L"No user profiles folder: USERPROFILE is "},
        {L"\\bob", L"No user profiles folder: USERPROFILE is \\bob"},
        {sandbox / L"missing\\bob",
         L"User profiles folder cannot be listed: " + sandbox / L"missing"},
    };
    for (const auto& c : cases) {
        values.UserProfile = c.userProfile;
        values.ProfileNames = {L"stale"};
        // The log is opened again for each case because the expectation is exactly one line per
        // case.
        OpenLog();
        BuildProfileList(run);
        EXPECT_TRUE(values.ProfileNames.empty());
        EXPECT_EQ(LogLines(), Lines({c.logLine}));
    }
}

// The newer layout is chosen only for Vista, Win7 and Win10, in any letter case. Win8, an empty
// name and unknown names all fall back to the older layout.
TEST(ProfileLayout, VistaWin7AndWin10TakeTheNewerLayoutInAnyLetterCase) {
    for (const wchar_t* name : {L"Vista", L"WIN7", L"win7", L"Win10", L"WIN10"}) {
        EXPECT_TRUE(IsModernLayout(name)) << drtest::Ansi(name);
    }
    for (const wchar_t* name : {L"XP", L"2000", L"", L"Win8", L"NT 4", L"UNK"}) {
        EXPECT_FALSE(IsModernLayout(name)) << drtest::Ansi(name);
    }
    // LayoutOf joins the root and the user name, then adds AppData\Local for the newer layout or
    // Local Settings for the older one. In the older layout, Local Settings is itself the parent
    // of Temporary Internet Files, and the browser profiles sit under Application Data.
    const ProfileLayout modern = LayoutOf(L"C:\\Users", L"bob", true);
    EXPECT_EQ(modern.localFolder, L"C:\\Users\\bob\\AppData\\Local");
    EXPECT_EQ(modern.tifParent, L"C:\\Users\\bob\\AppData\\Local\\Microsoft\\Windows");
    EXPECT_EQ(modern.firefoxProfiles,
              L"C:\\Users\\bob\\AppData\\Local\\Mozilla\\Firefox\\Profiles");
    const ProfileLayout old = LayoutOf(L"C:\\Documents and Settings", L"bob", false);
    EXPECT_EQ(old.localFolder, L"C:\\Documents and Settings\\bob\\Local Settings");
    EXPECT_EQ(old.tifParent, L"C:\\Documents and Settings\\bob\\Local Settings");
    EXPECT_EQ(old.firefoxProfiles, L"C:\\Documents and Settings\\bob\\Local Settings\\"
                                   L"Application Data\\Mozilla\\Firefox\\Profiles");
}

// One profile with every target: the results box and the log line for line.
TEST_F(PhasesTest, AProfileVisitReportsEachTargetInOrder) {
    // The byte counts are chosen so each target's sum is distinct. Here 1000 + 234 gives the
    // "1,234" Temp line, which also shows the thousands separator.
    WriteFile(TempOf(L"bob") + L"\\a.tmp", 1000);
    WriteFile(TempOf(L"bob") + L"\\b.tmp", 234);
    WriteFile(TifOf(L"bob") + L"\\page.htm", 5);
    // There are two browser profiles. Results list every Cache folder before any OfflineCache
    // folder, each in profile order: p1 7, p2 13, then p1 11 and p2 0.
    WriteFile(FirefoxOf(L"bob") + L"\\p1.default\\Cache\\c1", 7);
    WriteFile(FirefoxOf(L"bob") + L"\\p1.default\\OfflineCache\\o1", 11);
    WriteFile(FirefoxOf(L"bob") + L"\\p2.work\\Cache\\c2", 13);
    MakeDirs(FirefoxOf(L"bob") + L"\\p2.work\\OfflineCache"); // empty: zeros, kept
    WriteFile(FirefoxOf(L"bob") + L"\\.hidden\\Cache\\h", 1); // never looked into
    WriteFile(FirefoxOf(L"bob") + L"\\profiles.ini", 1);      // a file: no Cache in it
    // TEMP and TMP are handled right after bob's profile because bob is the current user.
    values.SystemTemp = sandbox / L"sysTEMP";
    values.SystemTmp = sandbox / L"sysTMP";
    WriteFile(values.SystemTemp + L"\\s1", 17);
    WriteFile(values.SystemTmp + L"\\s2", 19);
    OpenLog();

    RunProfiles();

    EXPECT_EQ(host.lines, (std::vector<std::wstring>{
                              L"USER: bob",
                              L"  Temp files deleted = 2",
                              L"  Temp bytes deleted = 1,234",
                              L"",
                              L"  Temporary Internet Files files deleted = 1",
                              L"  Temporary Internet Files bytes deleted = 5",
                              L"",
                              L"  Firefox cache files deleted = 1",
                              L"  Firefox cache bytes deleted = 7",
                              L"",
                              L"  Firefox cache files deleted = 1",
                              L"  Firefox cache bytes deleted = 13",
                              L"",
                              L"  Firefox cache files deleted = 1",
                              L"  Firefox cache bytes deleted = 11",
                              L"",
                              L"  Firefox cache files deleted = 0",
                              L"  Firefox cache bytes deleted = 0",
                              L"",
                              L"  TEMP files deleted = 1",
                              L"  TEMP bytes deleted = 17",
                              L"",
                              L"  TMP files deleted = 1",
                              L"  TMP bytes deleted = 19",
                              L"",
                          }));
    const std::wstring ff = FirefoxOf(L"bob");
    // Each target logs a "**" header, a "dele dir" line and one "deleted file" line per file, with
    // the file shown relative to its folder. The empty OfflineCache gets the header and the dele
    // dir line but no file lines.
    EXPECT_EQ(LogLines(), Lines({
                              L"User profile: bob",
                              L"  ** Temp: " + TempOf(L"bob"),
                              L"  dele dir: " + TempOf(L"bob"),
                              L"    deleted file: \\a.tmp",
                              L"    deleted file: \\b.tmp",
                              L"  ** Temporary Internet Files: " + TifOf(L"bob"),
                              L"  dele dir: " + TifOf(L"bob"),
                              L"    deleted file: \\page.htm",
                              L"  ** Firefox Cache: " + ff + L"\\p1.default\\Cache",
                              L"  dele dir: " + ff + L"\\p1.default\\Cache",
                              L"    deleted file: \\c1",
                              L"  ** Firefox Cache: " + ff + L"\\p2.work\\Cache",
                              L"  dele dir: " + ff + L"\\p2.work\\Cache",
                              L"    deleted file: \\c2",
                              L"  ** Firefox OfflineCache: " + ff + L"\\p1.default\\OfflineCache",
                              L"  dele dir: " + ff + L"\\p1.default\\OfflineCache",
                              L"    deleted file: \\o1",
                              L"  ** Firefox OfflineCache: " + ff + L"\\p2.work\\OfflineCache",
                              L"  dele dir: " + ff + L"\\p2.work\\OfflineCache",
                              L"  ** TEMP: " + values.SystemTemp,
                              L"  dele dir: " + values.SystemTemp,
                              L"    deleted file: \\s1",
                              L"  ** TMP: " + values.SystemTmp,
                              L"  dele dir: " + values.SystemTmp,
                              L"    deleted file: \\s2",
                              L"",
                          }));
    // One status line is written per visited profile, and it ends in a blank.
    EXPECT_EQ(host.statuses, (std::vector<std::wstring>{L"Deleting files for [bob] "}));
    // There are 8 files: 2 in Temp, 1 in Temporary Internet Files, 3 in the browser caches, and
    // one each in TEMP and TMP. Their bytes add up to 1306.
    EXPECT_EQ(state.TotalFileCount, 8);
    EXPECT_EQ(state.TotalByteCount, 1234 + 5 + 7 + 11 + 13 + 17 + 19);
    // Cleaning empties each target folder but leaves the folder itself in place.
    for (const std::wstring& kept : {TempOf(L"bob"), TifOf(L"bob"), ff + L"\\p2.work\\OfflineCache",
                                     values.SystemTemp, values.SystemTmp}) {
        EXPECT_TRUE(Exists(kept)) << drtest::Ansi(kept);
    }
    EXPECT_TRUE(Exists(ff + L"\\.hidden\\Cache\\h"));
    EXPECT_TRUE(Exists(ff + L"\\profiles.ini"));
    // TrapArmed is true after a browser pass; OptionsLeaveOutTheirTargets shows it stays false
    // when that pass is skipped. FirefoxListFailed stays false when listing works.
    EXPECT_TRUE(values.TrapArmed);
    EXPECT_FALSE(values.FirefoxListFailed);
}

// What each option leaves out, as the lines of the results box show it.
TEST_F(PhasesTest, OptionsLeaveOutTheirTargets) {
    // The fields tf, tif, ff and currentOnly feed TFNoDelete, TIFNoDelete, FFNoDelete and
    // CurrentUserOnly.
    struct Case {
        const char* name;
        bool tf, tif, ff, currentOnly;
        std::vector<std::wstring> lines;
    };
    const std::vector<std::wstring> bobTemp = {L"  Temp files deleted = 1",
                                               L"  Temp bytes deleted = 1", L""};
    // A skipped target writes no lines at all, while a target that runs with nothing to delete
    // still writes its zero counts. The first case also shows that TFNoDelete leaves out the TEMP
    // step. SystemTmp is never set here, so no TMP lines appear.
    const Case cases[] = {
        {"TFNoDelete",
         true,
         false,
         false,
         false,
         {L"USER: alice", L"  Temporary Internet Files files deleted = 0",
          L"  Temporary Internet Files bytes deleted = 0", L"",
          L"  Firefox cache files deleted = 1", L"  Firefox cache bytes deleted = 1", L"",
          L"USER: bob", L"  Temporary Internet Files files deleted = 0",
          L"  Temporary Internet Files bytes deleted = 0", L""}},
        {"TIFNoDelete and FFNoDelete",
         false,
         true,
         true,
         false,
         {L"USER: alice", L"  Temp files deleted = 1", L"  Temp bytes deleted = 1", L"",
          L"USER: bob", L"  Temp files deleted = 1", L"  Temp bytes deleted = 1", L"",
          L"  TEMP files deleted = 1", L"  TEMP bytes deleted = 1", L""}},
        {"all three", true, true, true, false, {L"USER: alice", L"USER: bob"}},
        {"CurrentUserOnly", true, true, true, true, {L"USER: bob"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const wchar_t* name : {L"alice", L"bob"}) {
            WriteFile(TempOf(name) + L"\\t", 1);
            MakeDirs(TifOf(name));
        }
        WriteFile(FirefoxOf(L"alice") + L"\\p\\Cache\\c", 1);
        values.SystemTemp = sandbox / L"sys";
        WriteFile(values.SystemTemp + L"\\s", 1);
        values.TFNoDelete = c.tf;
        values.TIFNoDelete = c.tif;
        values.FFNoDelete = c.ff;
        values.CurrentUserOnly = c.currentOnly;
        // TrapArmed is reset in each case so every case shows whether its own run set it.
        values.TrapArmed = false;
        host.lines.clear();

        RunProfiles();

        EXPECT_EQ(host.lines, c.lines);
        EXPECT_EQ(values.TrapArmed, !c.ff); // never armed without a Firefox pass
        // Alice's Temp file survives when Temp cleaning is off, or when only bob, the current
        // user, is visited.
        EXPECT_EQ(Exists(TempOf(L"alice") + L"\\t"), c.tf || c.currentOnly);
        EXPECT_EQ(Exists(values.SystemTemp + L"\\s"), c.tf);
        // The profiles tree and the TEMP folder are removed so the next case starts from fresh
        // files.
        drtest::RemoveTree(users);
        drtest::RemoveTree(values.SystemTemp);
    }
}

// The name is compared with USERNAME in a case-sensitive way, so "Bob" matches no profile. Nothing
// is visited and the results box stays empty. TEMP keeps its file because the system step only
// follows the current user's profile.
TEST_F(PhasesTest, CurrentUserOnlyComparesTheNameExactly) {
    values.CurrentUserName = L"Bob";
    values.CurrentUserOnly = true;
    WriteFile(TempOf(L"bob") + L"\\t", 1);
    values.SystemTemp = sandbox / L"sys";
    WriteFile(values.SystemTemp + L"\\s", 1);
    RunProfiles();
    EXPECT_TRUE(host.lines.empty());
    EXPECT_TRUE(Exists(TempOf(L"bob") + L"\\t"));
    EXPECT_TRUE(Exists(values.SystemTemp + L"\\s")); // no profile is Bob's: TEMP stays
}

TEST_F(PhasesTest, OlderSystemsUseTheLocalSettingsLayout) {
    // An empty OsName also counts as an older system.
    for (const wchar_t* osName : {L"XP", L""}) {
        SCOPED_TRACE(drtest::Ansi(osName));
        values.OsName = osName;
        const std::wstring local = Profile(L"bob") + L"\\Local Settings";
        WriteFile(local + L"\\Temp\\t", 1);
        WriteFile(local + L"\\Temporary Internet Files\\i", 2);
        WriteFile(local + L"\\Application Data\\Mozilla\\Firefox\\Profiles\\p\\Cache\\c", 4);
        WriteFile(TempOf(L"bob") + L"\\modern", 8); // the newer layout's Temp: not this system's
        // The totals are reset because the loop runs twice and each run adds to them.
        state = {};

        RunProfiles();

        // There are 3 files of 1 + 2 + 4 = 7 bytes, one in each old-layout target. The 8-byte file
        // in the newer layout's Temp is neither counted nor removed.
        EXPECT_EQ(state.TotalFileCount, 3);
        EXPECT_EQ(state.TotalByteCount, 7);
        EXPECT_TRUE(Exists(TempOf(L"bob") + L"\\modern"));
        drtest::RemoveTree(users);
    }
}

// A TEMP or TMP naming a folder already cleaned in this run writes no lines. That covers TEMP
// equal to the profile's Temp, even in short form, and TMP equal to TEMP. A TMP that differs from
// TEMP only in letter case is treated as another folder and cleaned again, reporting zeros. An
// empty TEMP writes nothing.
TEST_F(PhasesTest, TempNamingTheProfilesTempFolderIsNotCleanedTwice) {
    struct Case {
        const char* name;
        std::wstring temp, tmp;
        std::vector<std::wstring> systemLines;
    };
    WriteFile(TempOf(L"bob") + L"\\t", 1);
    // The short-form case only proves something if the short path differs from the long one, so
    // the test stops when it does not.
    const std::wstring shortTemp = GetShortPath(TempOf(L"bob"));
    ASSERT_FALSE(shortTemp.empty());
    ASSERT_NE(shortTemp, TempOf(L"bob"));
    const std::wstring outside = sandbox / L"sys";
    const Case cases[] = {
        {"both the profile's Temp", TempOf(L"bob"), TempOf(L"bob"), {}},
        {"TEMP in its short form",
         shortTemp,
         outside,
         {L"  TMP files deleted = 1", L"  TMP bytes deleted = 1", L""}},
        {"the same folder outside",
         outside,
         outside,
         {L"  TEMP files deleted = 1", L"  TEMP bytes deleted = 1", L""}},
        {"letter case differs",
         outside,
         ToUpper(outside),
         {L"  TEMP files deleted = 1", L"  TEMP bytes deleted = 1", L"", L"  TMP files deleted = 0",
          L"  TMP bytes deleted = 0", L""}},
        {"TEMP unset", L"", outside, {L"  TMP files deleted = 1", L"  TMP bytes deleted = 1", L""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The files are written again each time because the previous case deleted them.
        WriteFile(TempOf(L"bob") + L"\\t", 1);
        WriteFile(outside + L"\\s", 1);
        values.SystemTemp = c.temp;
        values.SystemTmp = c.tmp;
        // Both flags are reset so that a folder marked as cleaned in the last case is not skipped
        // in this one.
        values.TempAlreadyCleaned = values.TmpAlreadyCleaned = false;
        // Only Temp and the system step run, which keeps the expected lines short.
        values.TIFNoDelete = values.FFNoDelete = true;
        host.lines.clear();

        RunProfiles();

        std::vector<std::wstring> expected = {L"USER: bob", L"  Temp files deleted = 1",
                                              L"  Temp bytes deleted = 1", L""};
        expected.insert(expected.end(), c.systemLines.begin(), c.systemLines.end());
        EXPECT_EQ(host.lines, expected);
    }
}

// The system step acts only right after the profile named USERNAME.
TEST_F(PhasesTest, TempAndTmpFollowTheCurrentUsersProfileOnly) {
    // With three profiles and bob as the current user, TEMP's lines appear once, right after bob's
    // block and before carol's.
    for (const wchar_t* name : {L"alice", L"bob", L"carol"}) {
        MakeDirs(Profile(name));
    }
    values.SystemTemp = sandbox / L"sys";
    WriteFile(values.SystemTemp + L"\\s", 1);
    values.TIFNoDelete = values.FFNoDelete = true;
    values.TFNoDelete = false;
    RunProfiles();
    const std::vector<std::wstring> expected = {L"USER: alice",
                                                L"  Temp files deleted = 0",
                                                L"  Temp bytes deleted = 0",
                                                L"",
                                                L"USER: bob",
                                                L"  Temp files deleted = 0",
                                                L"  Temp bytes deleted = 0",
                                                L"",
                                                L"  TEMP files deleted = 1",
                                                L"  TEMP bytes deleted = 1",
                                                L"",
                                                L"USER: carol",
                                                L"  Temp files deleted = 0",
                                                L"  Temp bytes deleted = 0",
                                                L""};
    EXPECT_EQ(host.lines, expected);
}

// A Firefox profiles folder that exists but cannot be listed (here a link to
// itself): the trap's line once per pass, no Firefox results, and the run
// goes on.
TEST_F(PhasesTest, AnUnlistableFirefoxFolderGoesToTheTrapAndTheRunGoesOn) {
    // The Profiles folder must exist yet fail to list. To get that, it is made on the Unix side as
    // a symbolic link to itself.
    const std::wstring profiles = FirefoxOf(L"bob");
    // Adding "\.." to the path makes MakeDirs create only the parent folder, which leaves Profiles
    // free for the link.
    MakeDirs(profiles + L"\\..");
    const std::wstring unixLoop = drtest::UnixPath(profiles + L"\\..") + L"/Profiles";
    struct RemoveLoop {
        std::wstring unixPath;
        // Removes the link even when an assertion ends the test early; test -L keeps rm from
        // touching anything that is not a link.
        ~RemoveLoop() {
            drtest::RunUnix(L"test -L '" + unixPath + L"' && rm -f '" + unixPath + L"'");
        }
    } removeLoop{unixLoop};
    ASSERT_TRUE(drtest::RunUnix(L"ln -s Profiles '" + unixLoop + L"'"));
    WIN32_FIND_DATAW data;
    // This is the precondition: listing fails with some code other than path-not-found, so the
    // code under test sees a folder that exists but cannot be read.
    ASSERT_EQ(::FindFirstFileW((profiles + L"\\*").c_str(), &data), INVALID_HANDLE_VALUE);
    ASSERT_NE(::GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    values.TIFNoDelete = true;
    values.SystemTemp = sandbox / L"sys";
    WriteFile(values.SystemTemp + L"\\s", 1);
    OpenLog();

    RunProfiles();

    // Two "directory read failed" lines appear, one each for the Cache and OfflineCache passes,
    // and neither pass gets a header. Temp is empty, so it has no deleted-file lines.
    EXPECT_EQ(LogLines(), Lines({
                              L"User profile: bob",
                              L"  ** Temp: " + TempOf(L"bob"),
                              L"  dele dir: " + TempOf(L"bob"),
                              L"    directory read failed -- need to run as administrator",
                              L"    directory read failed -- need to run as administrator",
                              L"  ** TEMP: " + values.SystemTemp,
                              L"  dele dir: " + values.SystemTemp,
                              L"    deleted file: \\s",
                              L"",
                          }));
    // The failure is flagged, and the results box has no browser lines at all.
    EXPECT_TRUE(values.FirefoxListFailed);
    EXPECT_EQ(std::count_if(host.lines.begin(), host.lines.end(),
                            [](const std::wstring& l) { return l.find(L"Firefox") != l.npos; }),
              0);
}

// TEMP or TMP naming a drive root, the profiles root, a profile folder or
// the Windows folder is never emptied.
TEST_F(PhasesTest, DangerousTempFoldersAreNotCleanedAndTheRunSaysWhy) {
    // Each case names folders that must be refused. Bob's NTUSER.DAT, alice's keep.txt and a file
    // at the root of a mapped drive must all survive.
    MakeDirs(TempOf(L"bob"));
    WriteFile(Profile(L"bob") + L"\\NTUSER.DAT", 3);
    WriteFile(Profile(L"alice") + L"\\keep.txt", 3);
    drtest::TempDir driveFolder;
    WriteFile(driveFolder / L"rootfile.txt", 3);
    // The mapped drive gives a real drive root ending in a backslash, as drive + "rootfile.txt"
    // shows. Later, substr(0, 2) keeps just the letter and colon.
    const std::wstring drive = drtest::MapDrive(driveFolder.path());
    ASSERT_FALSE(drive.empty());
    struct Unmap {
        std::wstring root;
        // The drive is unmapped in a destructor so it is released even when an assertion fails.
        ~Unmap() { drtest::UnmapDrive(root); }
    } unmap{drive};
    ASSERT_TRUE(Exists(drive + L"rootfile.txt"));

    struct Case {
        std::wstring temp, tmp;
        std::wstring tempReason, tmpReason;
    };
    // The cases cover a root with and without its backslash, the profiles folder with a trailing
    // backslash, another user's profile, and the current user's profile by its short path.
    const Case cases[] = {
        {drive, Profile(L"bob"), L"it is a drive root", L"it is a user profile folder"},
        {drive.substr(0, 2), users + L"\\", L"it is a drive root",
         L"it is the user profiles folder"},
        {Profile(L"alice"), GetShortPath(Profile(L"bob")), L"it is a user profile folder",
         L"it is a user profile folder"},
    };
    values.TIFNoDelete = values.FFNoDelete = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(drtest::Ansi(c.temp + L" " + c.tmp));
        values.SystemTemp = c.temp;
        values.SystemTmp = c.tmp;
        values.TempAlreadyCleaned = values.TmpAlreadyCleaned = false;
        host.lines.clear();
        OpenLog();

        RunProfiles();

        // The last four results lines are the two refusals, each followed by a blank. The log
        // names the folder in its header but has no dele dir line for it.
        const std::vector<std::wstring> tail(host.lines.end() - 4, host.lines.end());
        EXPECT_EQ(tail, (std::vector<std::wstring>{L"  TEMP not cleaned - " + c.tempReason, L"",
                                                   L"  TMP not cleaned - " + c.tmpReason, L""}));
        const auto log = LogLines();
        EXPECT_TRUE(Holds(log, L"  ** TEMP: " + c.temp));
        EXPECT_TRUE(Holds(log, L"    not cleaned - " + c.tempReason));
        EXPECT_TRUE(Holds(log, L"    not cleaned - " + c.tmpReason));
        EXPECT_FALSE(Holds(log, L"  dele dir: " + c.temp));
        EXPECT_TRUE(Exists(drive + L"rootfile.txt"));
        EXPECT_TRUE(Exists(Profile(L"bob") + L"\\NTUSER.DAT"));
        EXPECT_TRUE(Exists(Profile(L"alice") + L"\\keep.txt"));
    }
}

// Checked against the profiles root C:\Users, a reason comes back for three kinds of folder. These
// are drive roots in any form, including a letter alone, a doubled backslash, or a UNC share with
// or without a trailing backslash. They also include the Windows folder in any case, with or
// without a trailing backslash, and the profiles root or any folder directly inside it. Deeper
// folders such as a share's temp, Windows\Temp or a profile's Temp get no reason.
TEST(SystemTemp, UnsafeTempReasonNamesEachDangerousFolder) {
    // The Windows folder is read from the system, so these cases match wherever it lives.
    wchar_t windows[MAX_PATH];
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring win = windows;
    struct Case {
        std::wstring folder;
        const wchar_t* reason; // nullptr: may be cleaned
    };
    const Case cases[] = {
        {L"C:\\", L"it is a drive root"},
        {L"c:", L"it is a drive root"},
        {L"C:\\\\", L"it is a drive root"},
        {L"\\\\server\\share", L"it is a drive root"},
        {L"\\\\server\\share\\", L"it is a drive root"},
        {L"\\\\server\\share\\temp", nullptr},
        {win, L"it is the Windows folder"},
        {ToUpper(win) + L"\\", L"it is the Windows folder"},
        {win + L"\\Temp", nullptr},
        {L"C:\\Users", L"it is the user profiles folder"},
        {L"C:\\users\\", L"it is the user profiles folder"},
        {L"C:\\Users\\Public", L"it is a user profile folder"},
        {L"C:\\Users\\bob\\AppData\\Local\\Temp", nullptr},
        {L"C:\\Temp", nullptr},
    };
    for (const auto& c : cases) {
        const auto reason = UnsafeTempReason(c.folder, L"C:\\Users");
        if (c.reason == nullptr) {
            EXPECT_FALSE(reason.has_value()) << drtest::Ansi(c.folder);
        } else {
            // value_or gives "(none)" when no reason came back, so a folder the check missed fails
            // with a readable value.
            EXPECT_EQ(reason.value_or(L"(none)"), c.reason) << drtest::Ansi(c.folder);
        }
    }
}

// Temp is reached through a link at bob\AppData\Local that points elsewhere. The run logs the link
// and leaves it alone, so the file in the other folder stays and Temp reports zero.
TEST_F(PhasesTest, ALinkOnTheWayToATargetStopsItsCleaning) {
    drtest::TempDir elsewhere;
    WriteFile(elsewhere / L"Temp\\precious.txt", 3);
    MakeDirs(Profile(L"bob") + L"\\AppData");
    // bob\AppData\Local -> elsewhere: its "Temp" is not bob's.
    ASSERT_TRUE(drtest::MakeLink(Profile(L"bob") + L"\\AppData\\Local", elsewhere.path()));
    values.TIFNoDelete = values.FFNoDelete = true;
    OpenLog();
    RunProfiles();
    // The link is removed right after the run, before any assertion can end the test.
    drtest::RemoveLink(Profile(L"bob") + L"\\AppData\\Local");
    EXPECT_TRUE(Exists(elsewhere / L"Temp\\precious.txt"));
    EXPECT_EQ(LogLines(), Lines({
                              L"User profile: bob",
                              L"  ** Temp: " + TempOf(L"bob"),
                              L"    link left in place: " + Profile(L"bob") + L"\\AppData\\Local",
                              L"",
                          }));
    // host.lines[1] follows "USER: bob". A target stopped by a link still writes its zero counts.
    EXPECT_EQ(host.lines[1], L"  Temp files deleted = 0");
}

// Both totals get thousands separators. 5LL keeps the shift in 64 bits: 5 << 30 is 5,368,709,120,
// which is too large for 32 bits.
TEST_F(PhasesTest, TotalsInTheResultsBoxAndTheSummaryInTheLog) {
    OpenLog();
    host.UpdateResults(L"USER: bob");
    state.TotalFileCount = 1234567;
    state.TotalByteCount = 5LL << 30;
    WriteTotals(run);
    EXPECT_EQ(host.lines,
              (std::vector<std::wstring>{L"USER: bob", L"TOTALS:", L"  files deleted = 1,234,567",
                                         L"  bytes deleted = 5,368,709,120"}));
    // WriteTotals ends with showEnd. The log gets a SUMMARY header and then a copy of every
    // results line, including the earlier USER line.
    EXPECT_EQ(host.events.back(), L"showEnd");
    EXPECT_EQ(LogLines(),
              Lines({L"", L"<<< SUMMARY >>>", L"", L"USER: bob", L"TOTALS:",
                     L"  files deleted = 1,234,567", L"  bytes deleted = 5,368,709,120"}));
}

// Without OpenLog the totals still reach the results box, but no log file is created.
TEST_F(PhasesTest, WithoutLoggingTheTotalsWriteNoLog) {
    WriteTotals(run);
    EXPECT_EQ(host.lines.front(), L"TOTALS:");
    EXPECT_FALSE(LogExists());
}

// The end of the run, as the recorder sees it.
class EndRunTest : public CleanupFixture {
  protected:
    // Builds the countdown texts from `from` down to `to`, both included; Countdown(10, 8) gives
    // three texts.
    std::vector<std::wstring> Countdown(int from, int to) {
        std::vector<std::wstring> texts;
        for (int seconds = from; seconds >= to; --seconds) {
            texts.push_back(L"Window will close in " + std::to_wstring(seconds) +
                            L" seconds unless you click in here....");
        }
        return texts;
    }
};

// NoWait takes precedence over noauto: the quit button is enabled, a 2-second wait follows, and
// the program exits.
TEST_F(EndRunTest, NoWaitEndsTheProgramTwoSecondsLaterEvenWithNoAuto) {
    values.NoWait = true;
    values.CommandLine = L"nowait noauto";
    EndRun(run);
    EXPECT_EQ(host.events, (std::vector<std::wstring>{L"enableQuit", L"wait:2", L"progExit"}));
}

// A command line containing lowercase noauto, here after a slash, keeps the window open with the
// default pointer and StayOpen set.
TEST_F(EndRunTest, NoAutoAsTypedLeavesTheWindowOpen) {
    values.CommandLine = L"/noauto";
    EndRun(run);
    EXPECT_EQ(host.events,
              (std::vector<std::wstring>{L"enableQuit", L"pointer:Default", L"repaint"}));
    EXPECT_TRUE(state.StayOpen);
}

// There are ten status texts, from 10 down to 1, and twenty half-second waits, two per second. The
// program then exits once. The pointer goes Default, ArrowHourglass, Default.
TEST_F(EndRunTest, TheCountdownClosesTheWindowAfterTenSeconds) {
    values.CommandLine = L"NOAUTO"; // only lower case counts
    EndRun(run);
    EXPECT_EQ(host.statuses, Countdown(10, 1));
    EXPECT_EQ(host.waits, std::vector<float>(20, 0.5f));
    EXPECT_EQ(host.EventsStartingWith(L"pointer:"),
              (std::vector<std::wstring>{L"pointer:Default", L"pointer:ArrowHourglass",
                                         L"pointer:Default"}));
    EXPECT_EQ(host.events.back(), L"progExit");
    EXPECT_EQ(host.progExits, 1);
}

TEST_F(EndRunTest, AClickDuringTheCountdownKeepsTheWindowOpen) {
    // onWait receives the running count of waits. Setting StayOpen during the third wait, in the
    // 9-second step, ends the countdown: the status is cleared, the results box gets focus, and no
    // exit follows.
    host.onWait = [&](int n, float) {
        if (n == 3) {
            state.StayOpen = true;
        }
    };
    EndRun(run);
    EXPECT_EQ(host.statuses,
              (std::vector<std::wstring>{Countdown(10, 9)[0], Countdown(10, 9)[1], L""}));
    EXPECT_EQ(host.waits.size(), 3u);
    EXPECT_EQ(host.progExits, 0);
    EXPECT_EQ(host.events.back(), L"focusResults");
}

TEST_F(EndRunTest, QuitDuringTheCountdownClosesAtTheNextStep) {
    // Quit is set during the fifth wait, in the 8-second step. The countdown stops after that
    // wait, with three texts shown, and the program exits.
    host.onWait = [&](int n, float) {
        if (n == 5) {
            state.QuitClicked = true;
        }
    };
    EndRun(run);
    EXPECT_EQ(host.waits.size(), 5u);
    EXPECT_EQ(host.statuses, Countdown(10, 8));
    EXPECT_EQ(host.progExits, 1);
}

TEST_F(EndRunTest, AWindowClosedDuringAWaitIsNotTouchedAgain) {
    // Marking the window closed during the second wait stops the run right there: the last event
    // is that wait, and the program does not exit.
    host.onWait = [&](int n, float) {
        if (n == 2) {
            host.closed = true;
        }
    };
    EndRun(run);
    EXPECT_EQ(host.events.back(), L"wait:0.5");
    EXPECT_EQ(host.waits.size(), 2u);
    EXPECT_EQ(host.progExits, 0);
}

} // namespace
