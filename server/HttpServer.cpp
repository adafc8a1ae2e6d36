#include "server/HttpServer.h"

// Boost 1.74's asio uses std::exchange without including it.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tumbler::board {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kMaxSiteFile = 64u << 20;

const char* ContentType(const std::string& path) {
    struct Type {
        const char* extension;
        const char* type;
    };
    static constexpr Type kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (const Type& t : kTypes) {
        if (path.ends_with(t.extension))
            return t.type;
    }
    return "application/octet-stream";
}

// A site path of plain segments only: no "..", no hidden files, no escapes to decode.
bool SafeSitePath(const std::string& path) {
    if (path.empty() || path[0] != '/')
        return false;
    std::size_t segment = 1;
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (i > segment && path[segment] == '.')
                return false;
            segment = i + 1;
            continue;
        }
        const char c = path[i];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

struct HttpServer::Impl {
    Impl(BoardService& s, std::string site, HttpLimits l, int verifyThreads)
        : service(s),
          siteFolder(std::move(site)),
          limits(l),
          verifyPool(static_cast<std::size_t>(verifyThreads)) {}

    class Session;

    BoardService& service;
    std::string siteFolder;
    HttpLimits limits;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::thread_pool verifyPool;
    std::optional<asio::signal_set> signals;
    asio::steady_timer drainTimer{io};
    std::atomic<bool> stopping{false};
    std::atomic<int> live{0};
    std::mutex sessionsMutex;
    std::list<std::weak_ptr<Session>> sessions;
    std::mutex logMutex;

    void Accept();
    void BeginStop();
    // Once the last connection has gone, a stop needs to wait no longer.
    void SessionEnded() {
        if (--live == 0 && stopping)
            asio::post(io, [this] { drainTimer.cancel(); });
    }
    void Log(const std::string& method, const std::string& path, int status, double ms) {
        std::lock_guard lock(logMutex);
        std::fprintf(stdout, "%s %s %s %d %.1fms\n", UtcStamp().c_str(), method.c_str(), path.c_str(), status,
                     ms);
        std::fflush(stdout);
    }
    http::response<http::string_body> SiteFile(const http::request<http::string_body>& request);
};

class HttpServer::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    Session(Impl& server, tcp::socket socket)
        : server_(server), stream_(std::move(socket)), idle_(stream_.get_executor()) {
        ++server_.live;
        beast::error_code ec;
        const auto peer = stream_.socket().remote_endpoint(ec);
        address_ = ec ? "unknown" : peer.address().to_string();
    }

    ~Session() { server_.SessionEnded(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Start() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->WaitForRequest(); });
    }

    // Closes an idle connection at once; one whose request is under way finishes it first.
    void Stop() {
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            if (self->state_ == State::Idle) {
                self->idle_.cancel();
                beast::error_code ec;
                self->stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
                self->stream_.socket().close(ec);
            }
        });
    }

private:
    enum class State { Idle, Reading, Busy, Closed };

    void WaitForRequest() {
        if (server_.stopping) {
            Close();
            return;
        }
        state_ = State::Idle;
        idle_.expires_after(server_.limits.idleTime);
        idle_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec && self->state_ == State::Idle)
                self->Close();
        });
        stream_.socket().async_wait(tcp::socket::wait_read,
                                    [self = shared_from_this()](beast::error_code ec) {
                                        self->idle_.cancel();
                                        if (ec || self->state_ != State::Idle) {
                                            self->Close();
                                            return;
                                        }
                                        self->ReadRequest();
                                    });
    }

    void ReadRequest() {
        state_ = State::Reading;
        started_ = std::chrono::steady_clock::now();
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.limits.headerBytes));
        parser_->body_limit(server_.limits.bodyBytes);
        // One deadline for the whole request, however its bytes trickle in.
        stream_.expires_after(server_.limits.requestTime);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::body_limit) {
            Refuse(413, "the request's body is over its limit of " +
                            std::to_string(server_.limits.bodyBytes) + " bytes");
            return;
        }
        if (ec == http::error::header_limit) {
            Refuse(431, "the request's header is over its limit of " +
                            std::to_string(server_.limits.headerBytes) + " bytes");
            return;
        }
        if (ec) {
            // A timeout, a closed connection or bytes that are no HTTP: nothing to answer.
            if (ec == beast::error::timeout)
                server_.Log("-", "-", 408, Elapsed());
            Close();
            return;
        }
        state_ = State::Busy;
        request_ = parser_->release();
        method_ = std::string(request_.method_string());
        const std::string target(request_.target());
        path_ = target.substr(0, target.find('?'));
        if (path_.starts_with("/api/")) {
            ApiRequest api{method_, target, request_.body(), address_};
            if (method_ == "POST") {
                // A replay's run takes a worker for a while: off the threads that answer reads.
                asio::post(server_.verifyPool, [self = shared_from_this(), api = std::move(api),
                                                work = asio::make_work_guard(server_.io)] {
                    ApiReply reply = self->server_.service.Handle(api);
                    asio::post(self->stream_.get_executor(),
                               [self, reply = std::move(reply)] { self->Answer(reply); });
                });
                return;
            }
            Answer(server_.service.Handle(api));
            return;
        }
        Send(server_.SiteFile(request_));
    }

    void Answer(const ApiReply& reply) {
        http::response<http::string_body> response{static_cast<http::status>(reply.status),
                                                   request_.version()};
        response.set(http::field::content_type, "application/json");
        response.set(http::field::cache_control, "no-store");
        if (reply.retryAfterSeconds > 0)
            response.set(http::field::retry_after, std::to_string(reply.retryAfterSeconds));
        response.body() = reply.body;
        Send(std::move(response));
    }

    void Refuse(int status, const std::string& message) {
        method_ = "-";
        path_ = "-";
        if (parser_ && parser_->is_header_done()) {
            method_ = std::string(parser_->get().method_string());
            const std::string target(parser_->get().target());
            path_ = target.substr(0, target.find('?'));
        }
        http::response<http::string_body> response{static_cast<http::status>(status), 11};
        response.set(http::field::content_type, "application/json");
        response.body() = "{\"error\":\"" + message + "\"}";
        closeAfter_ = true;
        Send(std::move(response));
    }

    void Send(http::response<http::string_body> response) {
        state_ = State::Busy;
        response.set(http::field::server, "tumbler-board");
        response.set("X-Content-Type-Options", "nosniff");
        const bool keepAlive = !closeAfter_ && !server_.stopping && request_.keep_alive();
        response.keep_alive(keepAlive);
        response.prepare_payload();
        status_ = static_cast<int>(response.result_int());
        response_ = std::make_shared<http::response<http::string_body>>(std::move(response));
        stream_.expires_after(server_.limits.writeTime);
        http::async_write(stream_, *response_,
                          [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                              self->server_.Log(self->method_, self->path_, self->status_, self->Elapsed());
                              self->response_.reset();
                              if (ec || !keepAlive) {
                                  self->Close();
                                  return;
                              }
                              self->request_ = {};
                              self->WaitForRequest();
                          });
    }

    void Close() {
        if (state_ == State::Closed)
            return;
        state_ = State::Closed;
        idle_.cancel();
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.close();
    }

    double Elapsed() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
    }

    Impl& server_;
    beast::tcp_stream stream_;
    asio::steady_timer idle_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::request<http::string_body> request_;
    std::shared_ptr<http::response<http::string_body>> response_;
    std::string address_;
    std::string method_;
    std::string path_;
    int status_ = 0;
    bool closeAfter_ = false;
    State state_ = State::Idle;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

void HttpServer::Impl::Accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (stopping || !acceptor.is_open())
            return;
        if (!ec) {
            auto session = std::make_shared<Session>(*this, std::move(socket));
            {
                std::lock_guard lock(sessionsMutex);
                sessions.remove_if([](const std::weak_ptr<Session>& s) { return s.expired(); });
                sessions.push_back(session);
            }
            session->Start();
        }
        Accept();
    });
}

void HttpServer::Impl::BeginStop() {
    if (stopping.exchange(true))
        return;
    asio::post(io, [this] {
        beast::error_code ec;
        acceptor.close(ec);
        if (signals)
            signals->cancel();
        // Whatever has not finished by then is cut off.
        drainTimer.expires_after(limits.drainTime);
        drainTimer.async_wait([this](beast::error_code timerError) {
            if (!timerError)
                io.stop();
        });
        {
            std::lock_guard lock(sessionsMutex);
            for (auto& weak : sessions) {
                if (auto session = weak.lock())
                    session->Stop();
            }
        }
        if (live == 0)
            drainTimer.cancel();
    });
}

http::response<http::string_body> HttpServer::Impl::SiteFile(
    const http::request<http::string_body>& request) {
    auto text = [&](http::status status, const std::string& body) {
        http::response<http::string_body> response{status, request.version()};
        response.set(http::field::content_type, "text/plain; charset=utf-8");
        response.body() = body;
        return response;
    };
    if (request.method() != http::verb::get && request.method() != http::verb::head)
        return text(http::status::method_not_allowed, "the site's files take GET\n");
    std::string path(request.target().substr(0, request.target().find('?')));
    if (path.ends_with("/"))
        path += "index.html";
    if (siteFolder.empty() || !SafeSitePath(path))
        return text(http::status::not_found, "not found\n");
    const std::filesystem::path file = std::filesystem::path(siteFolder) / path.substr(1);
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file, ec);
    if (ec || !std::filesystem::is_regular_file(status) ||
        std::filesystem::file_size(file, ec) > kMaxSiteFile)
        return text(http::status::not_found, "not found\n");
    std::ifstream in(file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        return text(http::status::internal_server_error, "cannot read the file\n");
    http::response<http::string_body> response{http::status::ok, request.version()};
    response.set(http::field::content_type, ContentType(path));
    // The service worker must always be fetched anew, or a page never learns of a new build.
    response.set(http::field::cache_control, path == "/sw.js" ? "no-cache" : "public, max-age=300");
    if (request.method() == http::verb::head) {
        response.content_length(body.size());
        return response;
    }
    response.body() = std::move(body);
    return response;
}

HttpServer::HttpServer(BoardService& service, std::string siteFolder, HttpLimits limits, int verifyThreads)
    : impl_(std::make_unique<Impl>(service, std::move(siteFolder), limits, verifyThreads)) {}

HttpServer::~HttpServer() {
    impl_->verifyPool.join();
}

bool HttpServer::Listen(const std::string& address, int port, std::string& error) {
    beast::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec) {
        error = "\"" + address + "\" is not an IP address";
        return false;
    }
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        impl_->acceptor.bind(endpoint, ec);
    if (!ec)
        impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    return true;
}

int HttpServer::Port() const {
    beast::error_code ec;
    return impl_->acceptor.local_endpoint(ec).port();
}

void HttpServer::StopOnSignals() {
    impl_->signals.emplace(impl_->io, SIGTERM, SIGINT, SIGHUP);
    impl_->signals->async_wait([this](beast::error_code ec, int) {
        if (!ec)
            Stop();
    });
}

void HttpServer::Run(int threads) {
    impl_->Accept();
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i)
        pool.emplace_back([this] { impl_->io.run(); });
    impl_->io.run();
    for (std::thread& t : pool)
        t.join();
    impl_->verifyPool.join();
}

void HttpServer::Stop() {
    impl_->BeginStop();
}

}  // namespace tumbler::board
