// Starts a program with some environment variables set and waits for it.
// Wine takes USERPROFILE, USERNAME, TEMP and TMP from its own settings, not
// from the Unix environment; a Windows parent can still set them for a child.
//
//     envrun.exe NAME=VALUE... -- PROGRAM [ARGS...]
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Environment names compare without regard to case.
struct NoCase {
    // True when a sorts before b with case ignored, so "Path" and "PATH" share one map entry.
    // Assigning through operator[] replaces that entry's value but keeps the spelling inserted
    // first.
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    }
};

// Arguments without a blank, tab or quote pass unchanged. All others, the empty one included, are
// quoted with a backslash before each inner quote: say "hi" becomes "say \"hi\"", and an empty
// argument becomes "".
std::wstring Quote(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring out = L"\"";
    for (wchar_t c : arg) {
        if (c == L'"') {
            out += L'\\';
        }
        out += c;
    }
    return out + L"\"";
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::map<std::wstring, std::wstring, NoCase> environment;
    if (wchar_t* block = ::GetEnvironmentStringsW()) {
        for (wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
            const std::wstring text = entry;
            // Searching from the second character keeps a leading "=" in the name rather than
            // splitting there; entries with no later "=" are dropped.
            const size_t equals = text.find(L'=', 1);
            if (equals != std::wstring::npos) {
                environment[text.substr(0, equals)] = text.substr(equals + 1);
            }
        }
        ::FreeEnvironmentStringsW(block);
    }
    int i = 1;
    for (; i < argc && std::wstring(argv[i]) != L"--"; ++i) {
        const std::wstring text = argv[i];
        // Only the first "=" divides: "A=b=c" sets A to "b=c", replacing any inherited A.
        const size_t equals = text.find(L'=');
        if (equals == std::wstring::npos) {
            std::fputs("usage: envrun NAME=VALUE... -- PROGRAM [ARGS...]\n", stderr);
            return 2;
        }
        environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // i is now the index of "--", or argc when there is none; the program must follow it.
    if (i + 1 >= argc) {
        std::fputs("usage: envrun NAME=VALUE... -- PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    std::wstring commandLine;
    for (int k = i + 1; k < argc; ++k) {
        commandLine += (k > i + 1 ? L" " : L"") + Quote(argv[k]);
    }
    std::wstring block;
    for (const auto& [name, value] : environment) {
        block += name + L"=" + value + L'\0';
    }
    block += L'\0';

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // With no application name, the first word of the command line names the program; the flag
    // matches the wide-character block.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup, &process)) {
        std::fprintf(stderr, "envrun: cannot start the program (error %lu)\n", ::GetLastError());
        return 1;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
