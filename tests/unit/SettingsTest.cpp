/*
 * Tests for the settings helpers read and write real ini files in a temporary folder. Values are
 * read by section and key, and a setting is on only for an exact Y. Long values are cut to 259
 * characters, a write creates a missing file and keeps the other keys, and the file check accepts
 * folders and wildcard patterns. The fixture gives every test its own folder and ini path.
 */
#include "settings/Settings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace dr;
using drtest::TempDir;

namespace {

struct IniCase {
    const char* stored; // file content, or nullptr for no file
    bool on;
};

class SettingsTest : public ::testing::Test {
  protected:
    TempDir dir;
    // Declared after dir, and members initialize in declaration order, so dir exists when the path
    // is built from it.
    std::wstring ini = dir / L"Dustraven.ini";
};

TEST_F(SettingsTest, OnlyAnUpperCaseYSwitchesASettingOn) {
    const IniCase cases[] = {
        {"[Options]\r\nNoLog=Y\r\n", true},
        {"[Options]\r\nNoLog=y\r\n", false},
        {"[Options]\r\nNoLog=Yes\r\n", false},
        {"[Options]\r\nNoLog=\r\n", false},
        {"[Options]\r\nNoWait=Y\r\n", false}, // key missing
        {"[Main]\r\nNoLog=Y\r\n", false},     // other section
        {nullptr, false},                     // no file
    };
    // The no-file case removes the file the earlier cases wrote, so the read meets no file at all.
    for (const auto& c : cases) {
        if (c.stored != nullptr) {
            drtest::WriteFile(ini, std::string_view(c.stored));
        } else {
            ::DeleteFileW(ini.c_str());
        }
        const std::wstring value = ReadIniString(ini, ini::kOptions, ini::kNoLog);
        EXPECT_EQ(IsOn(value), c.on) << (c.stored ? c.stored : "(no file)");
    }
}

TEST_F(SettingsTest, ReadGivesTheValueAndTheCountOfCharacters) {
    drtest::WriteFile(ini, std::string_view("[Main]\r\nOpeningPrompt=N\r\n"));
    std::wstring value = L"old";
    int count = -1;
    // The out-parameter form also reports the length; a missing key sets value to empty and count
    // to 0 instead of keeping the old ones.
    ReadIniString(ini, ini::kMain, ini::kOpeningPrompt, value, count);
    EXPECT_EQ(value, L"N");
    EXPECT_EQ(count, 1);
    ReadIniString(ini, ini::kMain, L"Missing", value, count);
    EXPECT_EQ(value, L"");
    EXPECT_EQ(count, 0);
}

TEST_F(SettingsTest, ALongValueIsCutToItsFirst259Characters) {
    std::string value;
    // 300 characters cycling a to z, so the cut point can be checked by content.
    for (int i = 0; i < 300; ++i) {
        value += static_cast<char>('a' + i % 26);
    }
    drtest::WriteFile(ini, "[Main]\r\nAutoUpdateCheck=" + value + "\r\n");
    const std::wstring read = ReadIniString(ini, ini::kMain, ini::kAutoUpdateCheck);
    // The long value is cut, not rejected: exactly its first 259 characters come back.
    ASSERT_EQ(read.size(), 259u);
    EXPECT_EQ(read, std::wstring(value.begin(), value.begin() + 259));
}

TEST_F(SettingsTest, AWriteCreatesAMissingFileWithItsSection) {
    ASSERT_FALSE(drtest::Exists(ini));
    int result = 0;
    WriteIniString(ini, ini::kMain, ini::kAutoUpdateCheck, L"Y", result);
    // The int form reports success as a nonzero result.
    EXPECT_NE(result, 0);
    ASSERT_TRUE(drtest::Exists(ini));
    const std::string content = drtest::ReadFile(ini);
    EXPECT_NE(content.find("[Main]"), std::string::npos) << content;
    EXPECT_NE(content.find("AutoUpdateCheck=Y"), std::string::npos) << content;
    EXPECT_EQ(ReadIniString(ini, ini::kMain, ini::kAutoUpdateCheck), L"Y");
}

TEST_F(SettingsTest, AWriteKeepsTheOtherKeys) {
    drtest::WriteFile(ini, std::string_view("[Main]\r\nOpeningPrompt=N\r\n[Options]\r\nNoLog=Y\r\n"));
    EXPECT_TRUE(WriteIniString(ini, ini::kMain, ini::kAutoUpdateCheck, L"Y"));
    EXPECT_EQ(ReadIniString(ini, ini::kMain, ini::kOpeningPrompt), L"N");
    EXPECT_EQ(ReadIniString(ini, ini::kOptions, ini::kNoLog), L"Y");
    EXPECT_EQ(ReadIniString(ini, ini::kMain, ini::kAutoUpdateCheck), L"Y");
}

TEST_F(SettingsTest, FileExistsFindsFilesFoldersAndMatchingPatterns) {
    drtest::WriteFile(dir / L"a.ini", std::string_view("x"));
    drtest::MakeDirs(dir / L"sub");
    EXPECT_TRUE(FileExists(dir / L"a.ini"));
    EXPECT_TRUE(FileExists(dir / L"sub"));
    // A wildcard counts as found when any file matches it.
    EXPECT_TRUE(FileExists(dir / L"*.ini"));
    EXPECT_FALSE(FileExists(dir / L"*.txt"));
    EXPECT_FALSE(FileExists(dir / L"b.ini"));
    EXPECT_FALSE(FileExists(L""));
}

TEST(SettingsPath, TheSettingsFileLiesBesideTheExecutable) {
    wchar_t exe[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe, length);
    // The folder is the module path cut at its last backslash, with no trailing backslash.
    folder.resize(folder.find_last_of(L'\\'));
    EXPECT_EQ(ExeFolder(), folder);
    EXPECT_EQ(DefaultIniFilePath(), folder + L"\\Dustraven.ini");
}

} // namespace
