#pragma once
// The board's HTTP front, on Boost.Beast: the JSON API and the web site's files from one port. Every
// request is read against one deadline from its first byte to its last, so a client that sends a
// byte a second is dropped; headers and bodies have their limits; verification runs on a pool of
// its own threads so that board reads never wait behind a replay's run. Stop() lets every request
// already being read or answered finish, and closes the rest.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/BoardService.h"

namespace tumbler::board {

struct HttpLimits {
    std::size_t headerBytes = 8 * 1024;
    // A replay's longest link (64 KiB encoded) with its name and token.
    std::size_t bodyBytes = 96 * 1024;
    std::chrono::milliseconds requestTime{10'000};
    std::chrono::milliseconds idleTime{15'000};
    std::chrono::milliseconds writeTime{15'000};
    // What Stop() waits for in-flight requests before it closes everything.
    std::chrono::milliseconds drainTime{30'000};
};

class HttpServer {
public:
    HttpServer(BoardService& service, std::string siteFolder, HttpLimits limits, int verifyThreads);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds; port 0 takes a free one (Port() tells which).
    bool Listen(const std::string& address, int port, std::string& error);
    int Port() const;
    // Serves on threads threads until Stop(), and returns once every request has been answered.
    void Run(int threads);
    // Safe from any thread, once or more.
    void Stop();
    // Stops on SIGTERM, SIGINT or SIGHUP; call before Run.
    void StopOnSignals();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tumbler::board
