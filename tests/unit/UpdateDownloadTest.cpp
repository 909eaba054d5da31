// The web download, against a real HTTP server on 127.0.0.1.
#include "update/wininet.h"
#include "tests/support/HttpServer.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace dr;
using drtest::HttpResponse;
using drtest::HttpServer;

namespace {

// Bytes that show where every chunk went: no run of 2048 repeats.
std::string Pattern(size_t size) {
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // Each byte is printable ASCII from '!' up ('!' plus 0..89). The i/2048 term shifts every
        // 2048-byte block: byte 0 is '!' (0) and byte 2048 is '<' ((14336 + 1) % 90 = 27).
        body[i] = static_cast<char>('!' + (i * 7 + i / 2048) % 90);
    }
    return body;
}

std::wstring Widen(const std::string& ascii) {
    // A byte-for-byte widening, valid for Pattern's ASCII bytes; it stands for what DownloadUrl
    // returns for such a body.
    return std::wstring(ascii.begin(), ascii.end());
}

struct Download {
    // Start values that DownloadUrl must overwrite: a failed call must leave contents "" and a
    // successful one must set errorCode to 0.
    std::wstring contents = L"left over";
    std::int32_t errorCode = -1;
};

Download Get(const std::wstring& url) {
    Download result;
    DownloadUrl(url, result.contents, result.errorCode);
    return result;
}

TEST(UpdateDownload, BodiesOfEverySizeComeBackWhole) {
    HttpServer server;
    // Sizes around 2048, plus 0 and 3,145,728 (3 << 20).
    for (size_t size : {size_t{0}, size_t{1}, size_t{2047}, size_t{2048}, size_t{2049},
                        size_t{5000}, size_t{3} << 20}) {
        const std::string body = Pattern(size);
        server.Serve("/file", body);
        const Download got = Get(server.Url("/file"));
        EXPECT_EQ(got.errorCode, 0) << size;
        // Compared with == inside EXPECT_TRUE so that a mismatch prints only sizes, not megabytes
        // of text.
        EXPECT_TRUE(got.contents == Widen(body)) << size << " bytes, got " << got.contents.size();
    }
}

TEST(UpdateDownload, BytesAreTextInTheAnsiCodePage) {
    HttpServer server;
    // The bytes 0xE9 and 0x80 lie outside ASCII and are read through the ANSI code page.
    server.Serve("/file", std::string("caf\xE9 \x80\r\n"));
    const Download got = Get(server.Url("/file"));
    EXPECT_EQ(got.errorCode, 0);
    EXPECT_EQ(got.contents, L"caf\u00E9 \u20AC\r\n"); // code page 1252 under Wine
}

TEST(UpdateDownload, AnErrorPageIsABodyLikeAnyOther) {
    HttpServer server; // nothing served: every path is a 404 page
    const Download missing = Get(server.Url(drtest::kUpdateInfoPath));
    // A 404 or 500 answer still gives error code 0, and its body comes back as the contents.
    EXPECT_EQ(missing.errorCode, 0);
    EXPECT_EQ(missing.contents, L"<html><body><h1>404 Not Found</h1></body></html>");

    server.Serve("/broken", HttpResponse{500, "Internal error"});
    const Download broken = Get(server.Url("/broken"));
    EXPECT_EQ(broken.errorCode, 0);
    EXPECT_EQ(broken.contents, L"Internal error");
}

TEST(UpdateDownload, EveryDownloadAsksTheServerAndNamesItsAgent) {
    // The server marks its answers cacheable; the second download must still
    // get the new body from the server.
    HttpServer server;
    server.Serve(drtest::kUpdateInfoPath, "first");
    EXPECT_EQ(Get(server.Url(drtest::kUpdateInfoPath)).contents, L"first");
    server.Serve(drtest::kUpdateInfoPath, "second");
    // The body changes between the two downloads, so "second" proves the second download went to
    // the server again.
    EXPECT_EQ(Get(server.Url(drtest::kUpdateInfoPath)).contents, L"second");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, drtest::kUpdateInfoPath);
        EXPECT_EQ(request.userAgent, "WinINet");
    }
}

TEST(UpdateDownload, FailuresGiveTheSystemsErrorCodeAndNoContents) {
    const Download refused =
        Get(L"http://127.0.0.1:" + std::to_wstring(drtest::UnusedPort()) + L"/x.dat");
    // The unused port refuses the connection: WinINet's error code, with contents cleared.
    EXPECT_EQ(refused.errorCode, ERROR_INTERNET_CANNOT_CONNECT);
    EXPECT_EQ(refused.contents, L"");

    const Download notAnAddress = Get(L"not an address");
    EXPECT_NE(notAnAddress.errorCode, 0);
    EXPECT_EQ(notAnAddress.contents, L"");
}

TEST(UpdateDownload, ABodyPastTheLimitIsRefused) {
    HttpServer server;
    // One byte over kMaxDownloadBytes is refused with ERROR_FILE_TOO_LARGE.
    server.Serve("/huge", std::string(kMaxDownloadBytes + 1, 'x'));
    const Download got = Get(server.Url("/huge"));
    EXPECT_EQ(got.errorCode, ERROR_FILE_TOO_LARGE);
}

// A download started from an event handled inside another download.
struct Nested {
    std::wstring url;
    Download result;
    bool ran = false;
};

// On WM_APP, lParam carries the Nested record and a full download runs inside the handler. Every
// other message goes to the default procedure.
LRESULT CALLBACK NestedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        auto* nested = reinterpret_cast<Nested*>(lParam);
        nested->result = Get(nested->url);
        nested->ran = true;
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST(UpdateDownload, ADownloadInsideAnotherLeavesTheOuterOnesHandlesAlone) {
    HttpServer server;
    const std::string outerBody = Pattern(10000);
    server.Serve("/outer", outerBody);
    server.Serve("/inner", "inner body");

    WNDCLASSW wc{};
    wc.lpfnWndProc = NestedProcedure;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"UpdateDownloadNested";
    ::RegisterClassW(&wc);
    // A message-only window (HWND_MESSAGE) receives posted messages without ever showing.
    HWND window = ::CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    // The event waits in the queue; only the outer download's pumps handle it.
    Nested nested{server.Url("/inner"), {}, false};
    ::PostMessageW(window, WM_APP, 0, reinterpret_cast<LPARAM>(&nested));
    // The outer download's pump dispatches WM_APP while the outer transfer is still running, so
    // the inner download starts and finishes in the middle of it.
    const Download outer = Get(server.Url("/outer"));
    ::DestroyWindow(window);

    // The handler ran, and both bodies came back whole: the inner download did not touch the outer
    // one's handles.
    ASSERT_TRUE(nested.ran);
    EXPECT_EQ(nested.result.errorCode, 0);
    EXPECT_EQ(nested.result.contents, L"inner body");
    EXPECT_EQ(outer.errorCode, 0);
    EXPECT_TRUE(outer.contents == Widen(outerBody)) << outer.contents.size();
}

} // namespace
