// shots.exe HANDSHAKE_FOLDER [NAME...]: opens each window to be pictured (all,
// or those named) and waits for scripts/screenshots.sh to take its picture.
// For a shot NAME it writes NAME.ready holding "left top width height" of the
// window in screen pixels, then waits for NAME.done; a shot that cannot be
// opened writes NAME.failed with the reason. ALL.done ends the exchange.
#include "tests/shots/Shots.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace drtest {

namespace {

std::vector<Shot>& Registry() {
    static std::vector<Shot> shots;
    return shots;
}

bool WaitForFile(const std::wstring& path, DWORD ms) {
    for (DWORD waited = 0; waited < ms; waited += 50) {
        if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return true;
        }
        ::Sleep(50);
    }
    return false;
}

} // namespace

ShotList::ShotList(std::vector<Shot> shots) {
    for (auto& shot : shots) {
        Registry().push_back(std::move(shot));
    }
}

std::vector<Shot> AllShots() {
    std::vector<Shot> shots = Registry();
    std::sort(shots.begin(), shots.end(),
              [](const Shot& a, const Shot& b) { return a.name < b.name; });
    return shots;
}

namespace {

int TakeShots(const std::wstring& folder, const std::vector<std::wstring>& wanted) {
    int failures = 0;
    for (const Shot& shot : AllShots()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), shot.name) == wanted.end()) {
            continue;
        }
        const std::wstring base = folder + L"\\" + shot.name;
        try {
            App app(shot.withReadme);
            HWND window = shot.open(app);
            // Let the window finish painting before its picture is taken.
            App::Settle(window);
            ::Sleep(300);
            RECT rect;
            ::GetWindowRect(window, &rect);
            WriteFile(base + L".ready",
                      std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                          std::to_string(rect.right - rect.left) + " " +
                          std::to_string(rect.bottom - rect.top) + "\n");
            if (!WaitForFile(base + L".done", 30000)) {
                throw std::runtime_error("no picture was taken");
            }
            std::printf("shot %ls\n", shot.name.c_str());
        } catch (const std::exception& failure) {
            ++failures;
            WriteFile(base + L".failed", std::string(failure.what()) + "\n");
            std::printf("shot %ls failed: %s\n", shot.name.c_str(), failure.what());
        }
        std::fflush(stdout);
    }
    WriteFile(folder + L"\\ALL.done", std::string_view());
    return failures == 0 ? 0 : 1;
}

} // namespace

} // namespace drtest

int wmain(int argc, wchar_t** argv) {
    // Window rectangles in real pixels at every DPI.
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shots.exe HANDSHAKE_FOLDER [NAME...]\n");
        return 2;
    }
    return drtest::TakeShots(argv[1], std::vector<std::wstring>(argv + 2, argv + argc));
}
