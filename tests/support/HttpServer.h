// A small HTTP/1.1 server on 127.0.0.1 for the update check's tests. It runs
// in background threads of the test process, answers each path with the
// response set for it (404 for the others), closes every connection after one
// answer, and records the requests it saw. Every wait has a time limit, so a
// client that stalls cannot hold a test.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace drtest {

// The update information file's path on the server, and the port the test
// build gives the program's update host (127.0.0.1:18631).
inline constexpr char kUpdateInfoPath[] = "/autoupdates/UpdateInfo.dat";
inline constexpr std::uint16_t kUpdateHostPort = 18631;

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    int delayMs = 0; // waits this long before answering
};

struct HttpRequest {
    std::string method;
    std::string path;
    std::string userAgent;
    std::string head; // request line and header lines as received
};

class HttpServer {
  public:
    // Listens on 127.0.0.1:`port`; 0 takes a free port. Throws when the port
    // cannot be had within a few seconds.
    explicit HttpServer(std::uint16_t port = 0);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" + path
    std::wstring Url(const std::string& path) const;

    void Serve(const std::string& path, HttpResponse response);
    void Serve(const std::string& path, std::string body) {
        Serve(path, HttpResponse{200, std::move(body)});
    }

    std::vector<HttpRequest> Requests() const;

  private:
    void AcceptLoop();
    void Answer(std::uintptr_t connection);

    std::uintptr_t listener_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, HttpResponse> responses_;
    std::vector<HttpRequest> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
std::uint16_t UnusedPort();

} // namespace drtest
