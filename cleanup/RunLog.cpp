/*
 * Turns the log's text into ANSI bytes and keeps it in a buffer. Line and Raw add to the buffer,
 * and it is written to the file when it reaches 64 KiB, and again by Flush and Close. A failed or
 * short write only sets failed_ and drops the buffer, so logging goes on after it.
 */
#include "cleanup/RunLog.h"

#include "common/LongPath.h"
#include "common/Text.h"

#include <windows.h>

namespace dr {

namespace {
constexpr size_t kFlushAt = 64 * 1024;
}

bool RunLog::Open(const std::wstring& path) {
    // Reopening first closes and flushes the previous file, so text still in the buffer goes there
    // and not into the new file.
    Close();
    failed_ = false;
    file_.reset(::CreateFileW(ToLongPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return IsOpen();
}

void RunLog::Append(std::wstring_view text) {
    if (!IsOpen()) {
        return;
    }
    buffer_ += ToAnsi(text);
    if (buffer_.size() >= kFlushAt) {
        Flush();
    }
}

void RunLog::Line(std::wstring_view text) {
    if (!IsOpen()) {
        return;
    }
    buffer_ += ToAnsi(text);
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushAt) {
        Flush();
    }
}

void RunLog::Raw(std::wstring_view text) { Append(text); }

bool RunLog::Flush() {
    if (IsOpen() && !buffer_.empty()) {
        DWORD written = 0;
        if (!::WriteFile(file_.get(), buffer_.data(), static_cast<DWORD>(buffer_.size()), &written,
                         nullptr) ||
            written != buffer_.size()) {
            failed_ = true;
        }
        buffer_.clear();
    }
    return !failed_;
}

void RunLog::Close() {
    Flush();
    file_.reset();
    buffer_.clear();
}

} // namespace dr
