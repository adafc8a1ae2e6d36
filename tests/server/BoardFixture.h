#pragma once
// What the board's tests share: the two storage engines they run against, games played by the real
// headless session (a daily tower's too), a tumbler-board process on a free port of 127.0.0.1, and a
// small HTTP client.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Boost 1.74's asio uses std::exchange without including it.
#include <gtest/gtest.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "game/Tumbler.h"
#include "hosts/headless/HeadlessSession.h"
#include "server/SqlConnection.h"
#include "shell/Replay.h"
#include "support/TempDir.h"

namespace tumbler::board::test {

enum class Engine { Sqlite, Postgres };

inline std::string EngineName(Engine e) {
    return e == Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

inline void PrintTo(Engine e, std::ostream* os) {
    *os << EngineName(e);
}

// The PostgreSQL that the suite's CTest fixture started (tools/board-postgres.sh), with a database
// of this test's own, so that tests running at once never see each other's entries.
inline std::string PostgresDatabase(const std::string& name, std::string& error) {
    const char* file = std::getenv("TUMBLER_TEST_POSTGRES");
    if (file == nullptr) {
        error =
            "TUMBLER_TEST_POSTGRES is not set: run the board's tests with ctest, whose fixture starts "
            "PostgreSQL";
        return {};
    }
    std::ifstream in(file);
    std::string address;
    std::getline(in, address);
    const std::size_t at = address.find("/postgres?");
    if (address.empty() || at == std::string::npos) {
        error =
            std::string("no PostgreSQL address in ") + file + " (did the fixture board_postgres_start fail?)";
        return {};
    }
    auto admin = OpenSqlConnection(address, error);
    if (!admin)
        return {};
    // The name is this suite's own text, never a client's.
    if (!admin->Execute("DROP DATABASE IF EXISTS " + name, error) ||
        !admin->Execute("CREATE DATABASE " + name, error))
        return {};
    return address.substr(0, at + 1) + name + address.substr(at + 9);
}

// A database name for the running test: its suite and name in lower case, letters and digits only.
inline std::string TestDatabaseName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "t_";
    for (const char* part : {info->test_suite_name(), info->name()}) {
        for (const char* c = part; *c != '\0'; ++c) {
            if ((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))
                name += *c;
            else if (*c >= 'A' && *c <= 'Z')
                name += static_cast<char>(*c - 'A' + 'a');
        }
    }
    return name.substr(0, 60);
}

inline std::string DatabaseFor(Engine e, const tumbler::test::TempDir& dir, std::string& error) {
    if (e == Engine::Sqlite)
        return dir.File("board.db");
    return PostgresDatabase(TestDatabaseName(), error);
}

// One game as the autoplayer plays it at 60 fps, to its end; a daily tower's when day is given.
inline std::optional<Replay> PlayGame(std::uint64_t seed, std::optional<std::int32_t> day = {}) {
    RunnerOptions options;
    options.seed = seed;
    options.autoplay = true;
    HeadlessSession session(options, {});
    std::string error;
    if (!session.Open(error))
        return std::nullopt;
    if (day)
        session.Scene().game->ChooseDailyGame(*day);
    for (int f = 0; f < 60 * 600 && session.Replays()->GamesEnded() == 0; ++f)
        session.StepFrame();
    return session.Replays()->LastEnded();
}

inline std::string Payload(const Replay& replay) {
    return ReplayCodec::Base64UrlEncode(ReplayCodec::Encode(replay));
}

struct HttpResult {
    int status = 0;  // 0: no answer (the connection was closed)
    std::string body;
    std::string retryAfter;
};

class BoardClient {
public:
    explicit BoardClient(int port) : port_(port) {}

    HttpResult Send(const std::string& method, const std::string& target, const std::string& body = {}) {
        namespace http = boost::beast::http;
        HttpResult result;
        boost::beast::error_code ec;
        if (!stream_) {
            stream_.emplace(io_);
            stream_->connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"),
                                                            static_cast<unsigned short>(port_)),
                             ec);
            if (ec) {
                stream_.reset();
                return result;
            }
        }
        http::request<http::string_body> request{http::string_to_verb(method), target, 11};
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/json");
        request.body() = body;
        request.prepare_payload();
        stream_->expires_after(std::chrono::seconds(60));
        http::write(*stream_, request, ec);
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> response;
        if (!ec)
            http::read(*stream_, buffer, response, ec);
        if (ec) {
            stream_.reset();
            return result;
        }
        result.status = response.result_int();
        result.body = response.body();
        result.retryAfter = std::string(response[http::field::retry_after]);
        if (!response.keep_alive())
            stream_.reset();
        return result;
    }

    HttpResult PostScore(const std::string& replay, const std::string& name, const std::string& token) {
        const std::string body =
            "{\"replay\":\"" + replay + "\",\"name\":\"" + name + "\",\"token\":\"" + token + "\"}";
        return Send("POST", "/api/scores", body);
    }

private:
    int port_;
    boost::asio::io_context io_;
    std::optional<boost::beast::tcp_stream> stream_;
};

// tumbler-board as a process of its own, as it runs in production, its log in a file.
class BoardProcess {
public:
    BoardProcess(const std::string& database, const tumbler::test::TempDir& dir,
                 std::vector<std::string> extra = {})
        : log_(dir.File("board.log")) {
        std::vector<std::string> args{TUMBLER_BOARD_BINARY, "--database", database,    "--port", "0",
                                      "--workers",          "4",          "--threads", "4"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            const int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The first line names the port it took.
        for (int i = 0; i < 600 && port_ == 0 && Running(); ++i) {
            const std::string log = Log();
            const std::size_t at = log.find("listening on http://127.0.0.1:");
            if (at != std::string::npos && log.find('/', at + 30) != std::string::npos)
                port_ = std::atoi(log.c_str() + at + 30);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~BoardProcess() {
        if (pid_ > 0 && exitCode_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    std::string Log() const { return tumbler::test::ReadWhole(log_); }
    bool Running() {
        if (exitCode_ >= 0)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }
    void Signal(int signal) { kill(pid_, signal); }
    // Its exit code once it has ended, waiting up to a minute.
    int Wait() {
        for (int i = 0; i < 3000 && Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return exitCode_;
    }

private:
    std::string log_;
    pid_t pid_ = -1;
    int port_ = 0;
    int exitCode_ = -1;
};

}  // namespace tumbler::board::test
