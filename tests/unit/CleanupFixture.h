// A run without a window: the run state, a recorder in place of the main
// window and a log file, for tests of the deletion and the phases on real
// folders.
#pragma once

#include "cleanup/RunContext.h"
#include "common/LongPath.h"
#include "common/Text.h"
#include "tests/support/RecorderHost.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace drtest {

class CleanupFixture : public ::testing::Test {
  protected:
    TempDir sandbox; // the only folder the run is pointed at
    TempDir logDir;
    dr::RunGlobals globals;
    dr::RunState state;
    dr::RunValues values;
    RecorderHost host{&globals};
    dr::RunContext run{globals, state, values, host};

    void OpenLog(bool debug = false) {
        globals.LogEnabled = true;
        globals.DebugMode = debug;
        ASSERT_TRUE(globals.LogFile.Open(logDir / L"Dustraven.log"));
    }

    // The log's lines (closing the log first); the text after the last CR LF
    // is not a line.
    std::vector<std::string> LogLines() {
        globals.LogFile.Close();
        const std::string text = ReadFile(logDir / L"Dustraven.log");
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
            lines.push_back(text.substr(start, end - start));
        }
        EXPECT_EQ(start, text.size()) << "the log does not end with CR LF";
        return lines;
    }

    bool LogExists() { return Exists(logDir / L"Dustraven.log"); }
};

// The names of a folder's entries in the order the system lists them.
inline std::vector<std::wstring> ListingOrder(const std::wstring& folder) {
    return drtest::ListNames(folder);
}

// The ANSI form of a text, as the log holds it.
inline std::string Ansi(std::wstring_view text) {
    return dr::ToAnsi(text);
}

} // namespace drtest
