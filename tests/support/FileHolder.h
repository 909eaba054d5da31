// Holds a file open without sharing from a second process, as another program
// using the file would: under Wine, a file held so by the test's own process
// does not behave the same.
#pragma once

#include <windows.h>

#include <string>

namespace drtest {

class HeldFile {
  public:
    // Starts the holder (this test program again, with a special argument)
    // and returns once it has the file open.
    explicit HeldFile(const std::wstring& path);
    // Lets the file go and waits for the holder to end.
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool holding() const { return holding_; }

  private:
    HANDLE process_ = nullptr;
    HANDLE release_ = nullptr;
    bool holding_ = false;
};

} // namespace drtest
