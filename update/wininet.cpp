/*
 * Downloads a URL in three steps, each reporting through errorCode. OpenInternet makes the session
 * handle, OpenUrl opens the address under it, and ReadUrlData reads the body and converts it once
 * from the ANSI code page. DownloadUrl stops at the first step that sets a non-zero code, and the
 * handles it owns close when it returns.
 */
#include "update/wininet.h"

#include "common/Events.h"
#include "common/Text.h"

namespace dr {

namespace {

constexpr DWORD kChunkBytes = 2048;

std::int32_t LastError() {
    return static_cast<std::int32_t>(::GetLastError());
}

} // namespace

InternetHandle OpenInternet(const std::wstring& agent, std::int32_t& errorCode) {
    InternetHandle internet(
        ::InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    // Taken right after the call, before anything else can change the last error.
    errorCode = internet ? 0 : LastError();
    return internet;
}

InternetHandle OpenUrl(HINTERNET internet, const std::wstring& address, std::int32_t& errorCode) {
    errorCode = 0;
    InternetHandle url(
        ::InternetOpenUrlW(internet, address.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0));
    if (!url) {
        errorCode = LastError();
    }
    PumpEvents();
    return url;
}

void ReadUrlData(InternetHandle& url, std::wstring& contents, std::int32_t& errorCode) {
    errorCode = 0;
    contents.clear();
    // The bytes are collected first and converted once, so that a character
    // of a multi-byte code page split between two chunks still comes out whole.
    std::string body;
    char buffer[kChunkBytes];
    for (;;) {
        DWORD delivered = 0;
        if (!::InternetReadFile(url.get(), buffer, kChunkBytes, &delivered)) {
            errorCode = LastError();
            break;
        }
        // Checked before appending, so the body never grows past kMaxDownloadBytes; a body of
        // exactly that size is still accepted.
        if (body.size() + delivered > kMaxDownloadBytes) {
            errorCode = ERROR_FILE_TOO_LARGE;
            break;
        }
        body.append(buffer, delivered);
        PumpEvents();
        // A successful read of zero bytes marks the end; the empty append before it changes
        // nothing.
        if (delivered == 0) {
            break; // the end of the body
        }
    }
    // Converted after a failed read too, so contents holds the partial text.
    contents = FromAnsi(body);
    // The URL handle is closed before the final event pass.
    url.reset();
    PumpEvents();
}

void DownloadUrl(const std::wstring& address, std::wstring& contents, std::int32_t& errorCode) {
    contents.clear();
    InternetHandle internet = OpenInternet(kInternetAgent, errorCode);
    if (errorCode != 0) {
        return;
    }
    InternetHandle url = OpenUrl(internet.get(), address, errorCode);
    if (errorCode != 0) {
        return;
    }
    ReadUrlData(url, contents, errorCode);
}

} // namespace dr
