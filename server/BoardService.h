#pragma once
// The board's JSON API, apart from HTTP: a request's method, target, body and address in, a status
// and a body out. Nothing a client sends is trusted but the replay, and the replay only once this
// server has played it: the points stored are that run's.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "server/DatabasePool.h"
#include "server/RateLimiter.h"
#include "server/Verifier.h"

namespace tumbler::board {

struct ServiceLimits {
    int topCount = 20;
    // Posts cost a worker's run: a few a minute from an address or a device is more than play makes.
    double postsPerMinutePerAddress = 12.0;
    double postBurstPerAddress = 30.0;
    double postsPerMinutePerToken = 6.0;
    double postBurstPerToken = 12.0;
    double readsPerMinutePerAddress = 6000.0;
    double readBurstPerAddress = 300.0;
};

struct ApiRequest {
    std::string method;
    std::string target;  // path and query
    std::string body;
    std::string address;  // the peer's IP address
};

struct ApiReply {
    int status = 200;
    std::string body;  // JSON
    int retryAfterSeconds = 0;
};

class BoardService {
public:
    BoardService(DatabasePool& pool, const Verifier& verifier, ServiceLimits limits);

    ApiReply Handle(const ApiRequest& request);
    // The day the daily boards take for today: the UTC date, unless fixed (a test, an event's replay).
    void FixToday(std::optional<std::int32_t> day) { fixedToday_ = day; }
    std::int32_t Today() const;

    // The SHA-256 of a device token, as the database keeps it.
    static std::string TokenHash(const std::string& token);

private:
    ApiReply PostScore(const ApiRequest& request);
    ApiReply GetBoard(const std::string& board, const std::string& query);
    ApiReply GetReplay(const std::string& id);

    DatabasePool& pool_;
    const Verifier& verifier_;
    ServiceLimits limits_;
    RateLimiter postsByAddress_;
    RateLimiter postsByToken_;
    RateLimiter readsByAddress_;
    std::optional<std::int32_t> fixedToday_;
};

}  // namespace tumbler::board
