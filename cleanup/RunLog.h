// The run's log file "Dustraven.log": plain text in the ANSI code page, one
// line per write, each ended by CR LF. Lines are buffered and written in large
// blocks; Close writes what is left.
#pragma once

#include "common/Handle.h"

#include <string>
#include <string_view>

namespace dr {

class RunLog {
  public:
    RunLog() = default;
    ~RunLog() { Close(); }
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Creates the file, replacing an older one. False when it cannot be created.
    bool Open(const std::wstring& path);
    bool IsOpen() const { return static_cast<bool>(file_); }

    // Writes the text and CR LF. Does nothing while the log is not open.
    void Line(std::wstring_view text);
    // Writes the text as it is (it carries its own line ends).
    void Raw(std::wstring_view text);

    // Writes out the buffer. False when a write has failed since the log was opened.
    bool Flush();
    // Flushes and closes; closing a closed log does nothing.
    void Close();
    // A write failed at some point since Open.
    bool WriteFailed() const { return failed_; }

  private:
    void Append(std::wstring_view text);

    FileHandle file_;
    std::string buffer_;
    bool failed_ = false;
};

} // namespace dr
