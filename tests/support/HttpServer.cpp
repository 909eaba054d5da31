/*
 * Implements the loopback HTTP server. The constructor binds, retrying for up to five seconds,
 * then starts the accept thread. AcceptLoop polls the listener every 50 ms so it notices
 * stopping_, and starts one thread per connection. Answer reads the request head, records it,
 * looks up the response by path without its query, waits any delay, sends the answer and closes.
 * mutex_ guards responses_, requests_ and connections_, which test threads and server threads
 * share; the destructor stops the loop first, then joins every connection thread.
 */
#include "tests/support/HttpServer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <stdexcept>

namespace drtest {

namespace {

// Per-socket limits: a client silent for 5 seconds ends the read, and a send blocked for 10
// seconds fails.
constexpr DWORD kReceiveLimitMs = 5000;
constexpr DWORD kSendLimitMs = 10000;
// Heads longer than 64 KiB stop being read even without a blank line.
constexpr size_t kHeadLimit = 64 * 1024;

void StartWinsock() {
    // The static local runs WSAStartup once per process; a failure is remembered and throws on
    // every later call.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) {
        throw std::runtime_error("WSAStartup failed");
    }
}

void SetTimeout(SOCKET s, int option, DWORD ms) {
    ::setsockopt(s, SOL_SOCKET, option, reinterpret_cast<const char*>(&ms), sizeof(ms));
}

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Statuses without a phrase here get "Status"; clients go by the number.
const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The key starts with CR LF, so the request line never matches. Both sides are lower-cased and
// lower-casing keeps the length, so the offset found in lowerHead indexes head: "GET /
// HTTP/1.1\r\nUser-Agent: x" gives "x". A missing header gives "".
std::string HeaderValue(const std::string& head, const std::string& name) {
    // Header names are case-insensitive; the line starts after a CR LF.
    std::string lowerHead = head;
    for (char& c : lowerHead) {
        c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
    }
    std::string key = "\r\n" + name + ":";
    for (char& c : key) {
        c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
    }
    const size_t at = lowerHead.find(key);
    if (at == std::string::npos) {
        return {};
    }
    size_t start = at + key.size();
    while (start < head.size() && head[start] == ' ') {
        ++start;
    }
    // The head passed in has its blank line removed, so the last header has no CR LF and runs to
    // the end.
    const size_t end = head.find("\r\n", start);
    return head.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool SendAll(SOCKET s, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // Chunks of at most 64 KiB keep the length within send's int.
        const int chunk = static_cast<int>(std::min<size_t>(data.size() - sent, 64 * 1024));
        const int n = ::send(s, data.data() + sent, chunk, 0);
        // An error or the send timeout gives -1, ending the answer.
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

HttpServer::HttpServer(std::uint16_t port) {
    StartWinsock();
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) {
        throw std::runtime_error("socket failed");
    }
    // A port given by number may still be held by the previous test's
    // connections for a moment.
    const BOOL reuse = TRUE;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse),
                 sizeof(reuse));
    sockaddr_in address = Loopback(port);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Retries every 50 ms until the deadline, for a port still held by closing connections.
    while (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::closesocket(listener);
            throw std::runtime_error("cannot listen on port " + std::to_string(port));
        }
        ::Sleep(50);
    }
    if (::listen(listener, SOMAXCONN) != 0) {
        ::closesocket(listener);
        throw std::runtime_error("listen failed");
    }
    int length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listener_ = listener;
    // The acceptor starts last, after listener_ and port_ are set, since it reads them.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer() {
    stopping_ = true;
    // The acceptor is joined before the listener closes, so it never selects on a closed socket,
    // and no new connection thread appears afterwards.
    acceptor_.join();
    ::closesocket(static_cast<SOCKET>(listener_));
    // Threads are moved out under the lock but joined outside it, because Answer itself takes
    // mutex_ and joining while holding it would deadlock.
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    for (std::thread& connection : connections) {
        connection.join();
    }
}

std::wstring HttpServer::Url(const std::string& path) const {
    const std::string url = "http://127.0.0.1:" + std::to_string(port_) + path;
    return std::wstring(url.begin(), url.end());
}

void HttpServer::Serve(const std::string& path, HttpResponse response) {
    std::lock_guard lock(mutex_);
    responses_[path] = std::move(response);
}

std::vector<HttpRequest> HttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void HttpServer::AcceptLoop() {
    const SOCKET listener = static_cast<SOCKET>(listener_);
    while (!stopping_) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(listener, &ready);
        timeval wait{0, 50 * 1000};
        // A 50 ms select keeps the loop checking stopping_; Winsock ignores the first argument.
        if (::select(0, &ready, nullptr, nullptr, &wait) <= 0) {
            continue;
        }
        const SOCKET connection = ::accept(listener, nullptr, nullptr);
        if (connection == INVALID_SOCKET) {
            continue;
        }
        // connections_ is shared with the destructor, which swaps it out.
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, connection] { Answer(connection); });
    }
}

void HttpServer::Answer(std::uintptr_t handle) {
    const SOCKET s = static_cast<SOCKET>(handle);
    SetTimeout(s, SO_RCVTIMEO, kReceiveLimitMs);
    SetTimeout(s, SO_SNDTIMEO, kSendLimitMs);

    std::string head;
    char buffer[4096];
    // Reads until the blank line ending the head or the limit; any request body is not read.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kHeadLimit) {
        const int n = ::recv(s, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            ::closesocket(s);
            return;
        }
        head.append(buffer, static_cast<size_t>(n));
    }

    HttpRequest request;
    // Without a blank line, find gives npos and the whole data read becomes the head.
    request.head = head.substr(0, head.find("\r\n\r\n"));
    // "GET /a?b HTTP/1.1" gives method "GET" and path "/a?b"; without two spaces both stay empty.
    const size_t space1 = head.find(' ');
    const size_t space2 = head.find(' ', space1 + 1);
    if (space1 != std::string::npos && space2 != std::string::npos) {
        request.method = head.substr(0, space1);
        request.path = head.substr(space1 + 1, space2 - space1 - 1);
    }
    request.userAgent = HeaderValue(request.head, "User-Agent");

    HttpResponse response{404, "<html><body><h1>404 Not Found</h1></body></html>", "text/html"};
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        // The query is cut for lookup only: "/autoupdates/UpdateInfo.dat?v=1" finds
        // "/autoupdates/UpdateInfo.dat", while the recorded path keeps "?v=1".
        const auto found = responses_.find(request.path.substr(0, request.path.find('?')));
        if (found != responses_.end()) {
            response = found->second;
        }
    }
    // The delay runs in 10 ms steps and stops early when the server shuts down.
    for (int waited = 0; waited < response.delayMs && !stopping_; waited += 10) {
        ::Sleep(10);
    }

    // Content-Length is the body's size even for HEAD, whose body is not sent.
    const std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " " +
                               Reason(response.status) +
                               "\r\nContent-Type: " + response.contentType +
                               "\r\nContent-Length: " + std::to_string(response.body.size()) +
                               // Cacheable on purpose: the program must still ask every time.
                               "\r\nCache-Control: max-age=3600\r\nConnection: close\r\n\r\n";
    if (SendAll(s, answer) && (request.method == "HEAD" || SendAll(s, response.body))) {
        // Let the client close first, so the port is free again at once.
        ::shutdown(s, SD_SEND);
        // After SD_SEND, reads for up to 300 ms per call until the client closes (recv returns 0)
        // or the wait ends.
        SetTimeout(s, SO_RCVTIMEO, 300);
        while (::recv(s, buffer, sizeof(buffer), 0) > 0) {
        }
    }
    ::closesocket(s);
}

// Binding port 0 makes the system pick a free port, which is read and released; another socket may
// take it before the test uses it.
std::uint16_t UnusedPort() {
    StartWinsock();
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(0);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int length = sizeof(address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::closesocket(s);
    return ntohs(address.sin_port);
}

} // namespace drtest
