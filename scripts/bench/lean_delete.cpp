// The benchmark's reference: the leanest folder-emptying loop we know under
// Wine. It does the same job as a cleanup target (files that are read-only,
// hidden or system stay, links are not entered, the root folder stays) with
// nothing else: no log, no counting beyond a total, no window.
//
//     lean_delete.exe FOLDER
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kProtected = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

unsigned long long deleted = 0;

void Empty(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE search = ::FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const wchar_t* name = data.cFileName;
        if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) {
            continue;
        }
        const std::wstring path = folder + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            continue;
        }
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Empty(path);
            if (!(data.dwFileAttributes & kProtected)) {
                ::RemoveDirectoryW(path.c_str());
            }
        } else if (!(data.dwFileAttributes & kProtected) && ::DeleteFileW(path.c_str())) {
            ++deleted;
        }
    } while (::FindNextFileW(search, &data));
    ::FindClose(search);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: lean_delete FOLDER\n", stderr);
        return 2;
    }
    Empty(std::wstring(L"\\\\?\\") + argv[1]);
    std::printf("%llu\n", deleted);
    return 0;
}
