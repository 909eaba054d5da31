/*
 * Test file helpers. TempDir makes a fresh folder under the temp directory, named from the process
 * id and a counter, and removes its whole tree on destruction. The free functions write, read,
 * list and remove files through dr::ToLongPath, creating missing parent folders when writing.
 * RemoveTree works depth-first and leaves reparse points alone.
 */
#include "tests/support/TempDir.h"

#include "common/LongPath.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace drtest {

namespace {

std::wstring TempRoot() {
    wchar_t buffer[MAX_PATH + 1];
    // GetTempPathW returns a path ending in a backslash; it is stripped so callers add their own.
    // On failure the length is 0 and the root is empty.
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    std::wstring root(buffer, length);
    if (root.ends_with(L'\\')) {
        root.pop_back();
    }
    return root;
}

} // namespace

TempDir::TempDir() {
    // The counter is shared by every TempDir in the process: for process 1234 the folders are
    // drtest-1234-1, drtest-1234-2 and so on.
    static unsigned counter = 0;
    for (;;) {
        path_ = TempRoot() + L"\\drtest-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        if (::CreateDirectoryW(path_.c_str(), nullptr)) {
            return;
        }
        // A name left from an earlier process with the same id just moves on to the next counter;
        // any other failure throws.
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            throw std::runtime_error("cannot create a test folder");
        }
    }
}

TempDir::~TempDir() { RemoveTree(path_); }

std::wstring TempDir::operator/(std::wstring_view relative) const {
    return path_ + L"\\" + std::wstring(relative);
}

// Creates each prefix ending at a backslash, then the full path; results are unchecked, so levels
// that already exist are simply passed over.
void MakeDirs(const std::wstring& path) {
    const std::wstring longPath = dr::ToLongPath(path);
    // Create each missing level, from the top.
    for (size_t at = longPath.find(L'\\', 7); at != std::wstring::npos;
         at = longPath.find(L'\\', at + 1)) {
        ::CreateDirectoryW(longPath.substr(0, at).c_str(), nullptr);
    }
    ::CreateDirectoryW(longPath.c_str(), nullptr);
}

void WriteFile(const std::wstring& path, std::string_view content) {
    // Parent folders are made first, so a file can be written into a folder that does not exist
    // yet.
    const size_t slash = path.find_last_of(L'\\');
    if (slash != std::wstring::npos) {
        MakeDirs(path.substr(0, slash));
    }
    HANDLE file = ::CreateFileW(dr::ToLongPath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot create a test file");
    }
    DWORD written = 0;
    // Empty content still leaves an empty file, since CREATE_ALWAYS made or truncated it.
    if (!content.empty()) {
        ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    }
    ::CloseHandle(file);
}

// Writes `size` bytes of 'x', for tests that need a file of a given size.
void WriteFile(const std::wstring& path, size_t size) { WriteFile(path, std::string(size, 'x')); }

std::string ReadFile(const std::wstring& path) {
    HANDLE file = ::CreateFileW(dr::ToLongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A missing or unreadable file gives "", the same as an empty file.
        return {};
    }
    std::string content;
    char buffer[65536];
    DWORD read = 0;
    // Reads in 64 KiB pieces until ReadFile fails or returns 0 at the end.
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        content.append(buffer, read);
    }
    ::CloseHandle(file);
    return content;
}

std::vector<std::wstring> ListNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE search = ::FindFirstFileW(dr::ToLongPath(folder + L"\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (::FindNextFileW(search, &data));
    ::FindClose(search);
    return names;
}

bool Exists(const std::wstring& path) {
    return ::GetFileAttributesW(dr::ToLongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveTree(const std::wstring& path) {
    const std::wstring longPath = dr::ToLongPath(path);
    const DWORD attributes = ::GetFileAttributesW(longPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A link: left alone. Under Wine, removing a folder link removes what
        // it points to; the test that made the link removes it.
        return;
    }
    ::SetFileAttributesW(longPath.c_str(), attributes & FILE_ATTRIBUTE_DIRECTORY);
    // Attributes were just cut to at most the directory bit, clearing read-only so the delete
    // below can succeed.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::DeleteFileW(longPath.c_str());
        return;
    }
    // Contents go first, since RemoveDirectoryW only removes empty folders.
    for (const auto& name : ListNames(longPath)) {
        RemoveTree(longPath + L"\\" + name);
    }
    ::RemoveDirectoryW(longPath.c_str());
}

} // namespace drtest
