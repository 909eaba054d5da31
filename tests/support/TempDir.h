// A folder of its own for one test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drtest {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::wstring& path() const { return path_; }
    // path() + "\" + relative
    std::wstring operator/(std::wstring_view relative) const;

  private:
    std::wstring path_;
};

// Creates the file (and its missing folders) with `size` bytes of 'x'.
void WriteFile(const std::wstring& path, size_t size = 0);
void WriteFile(const std::wstring& path, std::string_view content);
std::string ReadFile(const std::wstring& path);
void MakeDirs(const std::wstring& path);
bool Exists(const std::wstring& path);
// The names in a folder, in the order the file system lists them.
std::vector<std::wstring> ListNames(const std::wstring& folder);
// Deletes a tree, clearing attributes first. Links are left in place.
void RemoveTree(const std::wstring& path);

} // namespace drtest
