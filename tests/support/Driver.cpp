/*
 * Implements the driver: App copies the program into its sandbox and starts it with an environment
 * block built from the test's Environment over the sandbox defaults. It then finds the program's
 * top-level windows by process id and caption. Reading sends messages with a timeout, so a busy
 * program fails the test instead of hanging it. Acting posts the messages a user's input would
 * produce, then calls Settle, which sends WM_NULL until those posts have been handled. Every
 * failure is thrown as std::runtime_error through Fail.
 */
#include "tests/support/Driver.h"

#include "app/IntroIds.h"
#include "cleanup/MainWindowIds.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace drtest {

namespace {

// Pause between checks in PollUntil; a 10000 ms wait makes at most about 500 checks.
constexpr DWORD kPollMs = 20;

// Makes wide text printable in an exception message: characters below 128 are kept and every other
// becomes '?', so L"Über" gives "?ber".
std::string Narrow(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        out += c < 128 ? static_cast<char>(c) : '?';
    }
    return out;
}

// [[noreturn]] lets a caller such as FreeClientPoint end on it without returning a value.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Compares ordinally, ignoring case, as environment names match: "Temp" equals "TEMP". The sizes
// are passed, so the views need no terminating null.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Polls `done` until it holds or `ms` have passed.
template <typename Done> bool PollUntil(Done done, DWORD ms) {
    // The deadline is fixed once. done() is checked before the deadline, so even 0 ms makes one
    // check, and a condition already true returns at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        ::Sleep(kPollMs);
    }
}

// Id 0 means the window itself, so reading and acting work on a top-level window as well as on its
// controls. An unknown id throws instead of yielding null.
HWND ControlOf(HWND window, int controlId) {
    HWND control = controlId == 0 ? window : ::GetDlgItem(window, controlId);
    if (control == nullptr) {
        Fail("no control with id " + std::to_string(controlId));
    }
    return control;
}

// SMTO_NORMAL lets this thread keep handling sent messages while it waits. A program that does not
// answer within ms makes this throw.
LRESULT SendWaiting(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD ms) {
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, ms, &result)) {
        Fail("the program did not handle message " + std::to_string(message) + " in time");
    }
    return static_cast<LRESULT>(result);
}

// The environment block for the child: ours, with the test's changes.
std::vector<wchar_t> EnvironmentBlock(const Environment& changes) {
    std::vector<std::wstring> entries;
    wchar_t* strings = ::GetEnvironmentStringsW();
    // The block is a run of null-terminated strings ended by an empty one, and that empty string
    // stops the loop.
    for (const wchar_t* at = strings; *at != L'\0'; at += wcslen(at) + 1) {
        const std::wstring entry = at;
        // Names start after a leading '=' (the per-drive folders "=C:=...").
        const size_t equals = entry.find(L'=', 1);
        // Searching from index 1 keeps the leading '=' inside the name. With no '=' at all, npos
        // makes the whole entry the name.
        const std::wstring name = entry.substr(0, equals);
        // Every variable the test mentions, set or removed, is dropped here. Set ones return in
        // the next loop with their new value; removed ones never do.
        if (!changes.Find(name).has_value()) {
            entries.push_back(entry);
        }
    }
    ::FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : changes.Entries()) {
        if (value.has_value()) {
            entries.push_back(name + L"=" + *value);
        }
    }
    // Sorted without regard to case, the order the system expects of an environment block: "Path"
    // comes before "TEMP".
    std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    });
    std::vector<wchar_t> block;
    for (const auto& entry : entries) {
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(L'\0');
    }
    // This extra null after the last entry's own null ends the block.
    block.push_back(L'\0');
    return block;
}

// Posting returns before the program handles the message, so callers follow it with Settle. Only a
// failure to queue the message throws.
void PostChecked(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!::PostMessageW(window, message, wParam, lParam)) {
        Fail("cannot post message " + std::to_string(message));
    }
}

// A point of the window's client area that no child covers.
POINT FreeClientPoint(HWND window) {
    RECT client;
    ::GetClientRect(window, &client);
    // Scans upward from near the bottom in steps of 3 and rightward in steps of 7, keeping a
    // 2-pixel margin. It takes the first point where no visible child lies. In a 300 by 200 client
    // area the first point tried is (2, 198).
    for (LONG y = client.bottom - 2; y > 1; y -= 3) {
        for (LONG x = 2; x < client.right; x += 7) {
            POINT point{x, y};
            if (::ChildWindowFromPointEx(window, point, CWP_SKIPINVISIBLE) == window) {
                return point;
            }
        }
    }
    Fail("no free point in the window");
}

} // namespace

// The null module is this test program, and cutting at the last backslash leaves its folder:
// C:\b\tests.exe gives C:\b.
std::wstring TestProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// --- Environment ---------------------------------------------------------

Environment& Environment::Set(std::wstring name, std::wstring value) {
    // Entries are only appended, never replaced; Find reads from the end, so the latest Set or
    // Remove of a name counts.
    entries_.emplace_back(std::move(name), std::move(value));
    return *this;
}

Environment& Environment::Remove(std::wstring name) {
    // A nullopt value marks a removal, which EnvironmentBlock honours by leaving the variable out.
    entries_.emplace_back(std::move(name), std::nullopt);
    return *this;
}

// The outer optional says whether the name was mentioned and the inner whether it was set. After
// Set(L"TMP", L"x").Remove(L"tmp"), Find(L"Tmp") gives an engaged outer optional that holds
// nullopt.
std::optional<std::optional<std::wstring>> Environment::Find(std::wstring_view name) const {
    // The last mention wins.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (SameName(it->first, name)) {
            return it->second;
        }
    }
    return std::nullopt;
}

// --- App -----------------------------------------------------------------

App::App(bool withReadme) {
    MakeDirs(AppFolder());
    const std::wstring from = TestProgramFolder();
    // FALSE lets the copy overwrite an existing file of the same name.
    if (!::CopyFileW((from + L"\\Dustraven.exe").c_str(), ExePath().c_str(), FALSE)) {
        Fail("cannot copy Dustraven.exe");
    }
    if (withReadme &&
        !::CopyFileW((from + L"\\readme.txt").c_str(), (AppFolder() + L"\\readme.txt").c_str(),
                     FALSE)) {
        Fail("cannot copy readme.txt");
    }
}

App::~App() {
    // hProcess is null only when Start never succeeded, since a failed CreateProcessW resets
    // process_. A program still running is killed with code 999 and given up to 5 s to end before
    // its handles are closed.
    if (process_.hProcess != nullptr) {
        if (IsRunning()) {
            ::TerminateProcess(process_.hProcess, 999);
            ::WaitForSingleObject(process_.hProcess, 5000);
        }
        ::CloseHandle(process_.hProcess);
        ::CloseHandle(process_.hThread);
    }
}

void App::WriteIni(std::string_view content) const { WriteFile(IniPath(), content); }

void App::Start(std::wstring_view arguments, const Environment& environment) {
    // An App drives a single process; a second Start throws.
    if (process_.hProcess != nullptr) {
        Fail("the program was started already");
    }
    Environment full;
    // Adds a sandbox default only when the test's environment neither sets nor removes that name.
    // The defaults are added first, so in Find the test's entries, appended later, win.
    const auto fallback = [&](const wchar_t* name, const std::wstring& value) {
        if (!environment.Find(name).has_value()) {
            full.Set(name, value);
        }
    };
    fallback(L"USERPROFILE", ProfileFolder());
    fallback(L"USERNAME", L"tester");
    fallback(L"TEMP", ProfileTemp());
    fallback(L"TMP", ProfileTemp());
    for (const auto& [name, value] : environment.Entries()) {
        if (value.has_value()) {
            full.Set(name, *value);
        } else {
            full.Remove(name);
        }
    }
    // The Temp folder is made even when the test points TEMP and TMP elsewhere.
    MakeDirs(ProfileTemp());

    // The program path is quoted because the sandbox path may contain spaces. The arguments follow
    // as given: L"nowait" yields "<exe>" nowait.
    std::wstring commandLine = L"\"" + ExePath() + L"\"";
    if (!arguments.empty()) {
        commandLine += L" ";
        commandLine += arguments;
    }
    std::vector<wchar_t> block = EnvironmentBlock(full);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // CREATE_UNICODE_ENVIRONMENT matches the wide block. The current folder is the app folder,
    // which holds the ini and the log.
    if (!::CreateProcessW(ExePath().c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_UNICODE_ENVIRONMENT, block.data(), AppFolder().c_str(), &startup,
                          &process_)) {
        // Reset so that the destructor and IsRunning see no process after a failed start.
        process_ = {};
        Fail("cannot start Dustraven.exe");
    }
    processId_ = process_.dwProcessId;
}

bool App::IsRunning() const {
    // A zero wait gives WAIT_TIMEOUT only while the process lives; before Start the result is
    // false.
    return process_.hProcess != nullptr &&
           ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

// Returns false both when nothing was started and when the program had to be killed after ms. A
// killed program's ExitCode is then 999.
bool App::WaitForExit(DWORD ms) {
    if (process_.hProcess == nullptr) {
        return false;
    }
    if (::WaitForSingleObject(process_.hProcess, ms) == WAIT_OBJECT_0) {
        return true;
    }
    ::TerminateProcess(process_.hProcess, 999);
    ::WaitForSingleObject(process_.hProcess, 5000);
    return false;
}

DWORD App::ExitCode() const {
    // Before Start the result is STILL_ACTIVE, the same value the system reports for a running
    // process.
    DWORD code = STILL_ACTIVE;
    if (process_.hProcess != nullptr) {
        ::GetExitCodeProcess(process_.hProcess, &code);
    }
    return code;
}

HWND App::FindTopWindow(std::wstring_view caption, int controlId) const {
    // EnumWindows walks only top-level windows. The lambda captures nothing, so it converts to the
    // callback, and all its inputs travel in Search through the LPARAM. Returning FALSE stops at
    // the first match, so the window enumerated first wins.
    struct Search {
        DWORD processId;
        std::wstring_view caption;
        int controlId;
        HWND found;
    } search{processId_, caption, controlId, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            // A window is skipped unless it belongs to the started process and is visible. Its
            // caption must also match exactly, with case, and when controlId is not 0 it must have
            // that child.
            if (owner != s.processId || !::IsWindowVisible(window) ||
                Caption(window) != s.caption ||
                (s.controlId != 0 && ::GetDlgItem(window, s.controlId) == nullptr)) {
                return TRUE;
            }
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND App::WaitForWindow(std::wstring_view caption, int controlId, DWORD ms) const {
    HWND found = nullptr;
    // Each attempt's result is stored, so after PollUntil, found holds a window or null on
    // timeout.
    PollUntil([&] { return (found = FindTopWindow(caption, controlId)) != nullptr; }, ms);
    if (found == nullptr) {
        // The message notes when the program has already ended, which separates a crash from a
        // slow start.
        Fail("no window \"" + Narrow(caption) + "\" appeared" +
             (IsRunning() ? "" : " (the program has ended)"));
    }
    return found;
}

HWND App::WaitForMainWindow(DWORD ms) const {
    // The main window and the intro share the caption "Dustraven". They are told apart by child
    // id: txtResults here, chkDoNotShow for the intro.
    return WaitForWindow(L"Dustraven", dr::MainWindowId::txtResults, ms);
}

HWND App::WaitForIntro(DWORD ms) const {
    return WaitForWindow(L"Dustraven", dr::IntroId::chkDoNotShow, ms);
}

// --- Reading ---------------------------------------------------------------

std::wstring App::Caption(HWND window) {
    wchar_t text[256] = L"";
    const int length = ::GetWindowTextW(window, text, 256);
    // Captions longer than 255 characters are cut. std::max keeps the count from going negative.
    return std::wstring(text, static_cast<size_t>(std::max(length, 0)));
}

std::wstring App::Text(HWND window, int controlId, DWORD ms) {
    HWND control = ControlOf(window, controlId);
    // The length is asked first to size the buffer, with one more character for the null that
    // WM_GETTEXT writes.
    const auto length = static_cast<size_t>(SendWaiting(control, WM_GETTEXTLENGTH, 0, 0, ms));
    std::wstring text(length + 1, L'\0');
    const auto copied = static_cast<size_t>(SendWaiting(
        control, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), ms));
    // Taking the smaller count covers text that changed between the two messages. For "abc":
    // length 3, buffer 4, copied 3, result "abc".
    text.resize(std::min(copied, length));
    return text;
}

bool App::IsChecked(HWND window, int controlId, DWORD ms) {
    // BST_INDETERMINATE counts as unchecked.
    return SendWaiting(ControlOf(window, controlId), BM_GETCHECK, 0, 0, ms) == BST_CHECKED;
}

bool App::IsEnabled(HWND window, int controlId) {
    // Reads the enabled flag without sending a message, so it does not wait on a busy program.
    return ::IsWindowEnabled(ControlOf(window, controlId)) != FALSE;
}

void App::WaitUntilEnabled(HWND window, int controlId, DWORD ms) {
    if (!PollUntil([&] { return IsEnabled(window, controlId); }, ms)) {
        Fail("control " + std::to_string(controlId) + " did not become enabled");
    }
}

void App::WaitForText(HWND window, int controlId, std::wstring_view part, DWORD ms) {
    // Text itself throws when one read is not answered within ms, so the whole wait can take up to
    // about twice ms.
    if (!PollUntil([&] { return Text(window, controlId, ms).find(part) != std::wstring::npos; },
                   ms)) {
        Fail("the text \"" + Narrow(part) + "\" did not appear");
    }
}

// --- Acting ----------------------------------------------------------------

void App::Settle(HWND window, int rounds) {
    // Sent messages are handled before posted ones, each time the program
    // looks for messages; so after n answered sends, at least n-1 of the
    // messages posted before them have been handled too.
    for (int i = 0; i < rounds && ::IsWindow(window); ++i) {
        // With the default 4 rounds, at least 3 earlier posts are sure to be handled. A send that
        // times out also ends the wait quietly.
        DWORD_PTR ignored = 0;
        if (!::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 15000, &ignored)) {
            return; // gone meanwhile
        }
    }
}

void App::Click(HWND window, int buttonId) {
    // BM_CLICK is posted, not sent, so a button that opens a modal dialog does not block the
    // driver. The modal loop still answers Settle's WM_NULL.
    PostChecked(ControlOf(window, buttonId), BM_CLICK, 0, 0);
    Settle(window);
}

void App::SetCheck(HWND window, int checkBoxId, bool checked) {
    // Clicking only when the state differs leaves a box already in the wanted state untouched.
    if (IsChecked(window, checkBoxId) != checked) {
        Click(window, checkBoxId);
    }
}

void App::ChooseMenu(HWND window, int menuId) {
    // Posts the command a menu choice produces, with the id in the low word and 0 (menu) in the
    // high word; no menu is opened.
    PostChecked(window, WM_COMMAND, MAKEWPARAM(menuId, 0), 0);
    Settle(window);
}

void App::ClickInto(HWND window, int controlId) {
    HWND target = ControlOf(window, controlId);
    POINT point;
    // With id 0 the click lands on the window at a point no child covers. Otherwise it lands at
    // the centre of the control: a 100 by 20 button is clicked at (50, 10).
    if (controlId == 0) {
        point = FreeClientPoint(window);
    } else {
        RECT client;
        ::GetClientRect(target, &client);
        point = {client.right / 2, client.bottom / 2};
    }
    const LPARAM at = MAKELPARAM(point.x, point.y);
    PostChecked(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostChecked(target, WM_LBUTTONUP, 0, at);
    // Five rounds cover the two posted mouse messages with rounds to spare.
    Settle(window, 5);
}

void App::Type(HWND window, int controlId, std::wstring_view characters) {
    HWND control = ControlOf(window, controlId);
    for (wchar_t c : characters) {
        // lParam 1 is a repeat count of one, with no other key flags.
        PostChecked(control, WM_CHAR, c, 1);
    }
    // One round per character plus three: typing "ab" settles 5 rounds, so both WM_CHARs are
    // handled.
    Settle(window, static_cast<int>(characters.size()) + 3);
}

void App::Key(HWND window, int controlId, UINT virtualKey) {
    HWND control = ControlOf(window, controlId);
    // The scan code goes in bits 16 to 23 of lParam, as the keyboard would set it.
    const UINT scan = ::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    PostChecked(control, WM_KEYDOWN, virtualKey, static_cast<LPARAM>(1 | (scan << 16)));
    // 0xC0000000 adds bit 30 (the key was down) and bit 31 (the key is being released).
    PostChecked(control, WM_KEYUP, virtualKey, static_cast<LPARAM>(1 | (scan << 16) | 0xC0000000u));
    Settle(window, 6);
}

void App::CloseByTitleBar(HWND window) {
    // SC_CLOSE is what the title bar's close button sends, so the program runs its own closing
    // path.
    PostChecked(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    Settle(window);
}

} // namespace drtest
