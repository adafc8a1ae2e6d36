#include "server/BoardService.h"

#include <openssl/evp.h>

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "server/PlayerName.h"
#include "shell/DailyTower.h"
#include "shell/Replay.h"

namespace tumbler::board {

namespace {

using nlohmann::json;

constexpr std::size_t kMinToken = 16;
constexpr std::size_t kMaxToken = 128;

ApiReply Error(int status, const std::string& message, int retryAfter = 0) {
    ApiReply reply;
    reply.status = status;
    reply.body = json{{"error", message}}.dump();
    reply.retryAfterSeconds = retryAfter;
    return reply;
}

ApiReply Json(int status, const json& body) {
    ApiReply reply;
    reply.status = status;
    reply.body = body.dump();
    return reply;
}

ApiReply Limited(const char* what, double retryAfter) {
    const int seconds = std::max(1, static_cast<int>(std::ceil(retryAfter)));
    return Error(429, std::string("too many ") + what + "; try again in " + std::to_string(seconds) + " s",
                 seconds);
}

bool ValidToken(const std::string& token) {
    if (token.size() < kMinToken || token.size() > kMaxToken)
        return false;
    for (char c : token) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::string Hex(const unsigned char* bytes, unsigned length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned i = 0; i < length; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 15]);
    }
    return out;
}

std::string Sha256(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

// The game itself, whatever the replay claims of it: which game of its run it was and its points
// do not make it another game.
std::string GameDigest(Replay replay) {
    replay.game = 1;
    replay.points = 0;
    return Sha256(ReplayCodec::Encode(replay));
}

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string QueryValue(const std::string& query, std::string_view key) {
    std::size_t pos = 0;
    while (pos <= query.size()) {
        const std::size_t end = std::min(query.find('&', pos), query.size());
        const std::string_view pair(query.data() + pos, end - pos);
        if (pair.size() > key.size() && pair.starts_with(key) && pair[key.size()] == '=')
            return std::string(pair.substr(key.size() + 1));
        pos = end + 1;
    }
    return {};
}

json EntryJson(const BoardEntry& e) {
    return json{{"rank", e.rank},
                {"name", e.name},
                {"points", e.points},
                {"replay", e.replayId},
                {"posted", e.createdMs}};
}

}  // namespace

BoardService::BoardService(DatabasePool& pool, const Verifier& verifier, ServiceLimits limits)
    : pool_(pool),
      verifier_(verifier),
      limits_(limits),
      postsByAddress_(limits.postsPerMinutePerAddress, limits.postBurstPerAddress),
      postsByToken_(limits.postsPerMinutePerToken, limits.postBurstPerToken),
      readsByAddress_(limits.readsPerMinutePerAddress, limits.readBurstPerAddress) {}

std::int32_t BoardService::Today() const {
    if (fixedToday_)
        return *fixedToday_;
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return static_cast<std::int32_t>(days.time_since_epoch().count());
}

std::string BoardService::TokenHash(const std::string& token) {
    return Sha256(token);
}

ApiReply BoardService::Handle(const ApiRequest& request) {
    const std::size_t question = request.target.find('?');
    const std::string path = request.target.substr(0, question);
    const std::string query = question == std::string::npos ? "" : request.target.substr(question + 1);
    if (path == "/api/scores") {
        if (request.method != "POST")
            return Error(405, "/api/scores takes POST");
        return PostScore(request);
    }
    const bool board = path.starts_with("/api/boards/");
    const bool replay = path.starts_with("/api/replays/");
    if (!board && !replay)
        return Error(404, "no such API: " + path);
    if (request.method != "GET")
        return Error(405, path + " takes GET");
    double retry = 0.0;
    if (!readsByAddress_.Allow(request.address, RateLimiter::Clock::now(), retry))
        return Limited("requests from this address", retry);
    if (board)
        return GetBoard(path.substr(std::string_view("/api/boards/").size()), query);
    return GetReplay(path.substr(std::string_view("/api/replays/").size()));
}

ApiReply BoardService::PostScore(const ApiRequest& request) {
    double retry = 0.0;
    if (!postsByAddress_.Allow(request.address, RateLimiter::Clock::now(), retry))
        return Limited("scores posted from this address", retry);
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object())
        return Error(400, "the body is not a JSON object");
    for (const char* field : {"replay", "name", "token"}) {
        if (!body.contains(field) || !body[field].is_string())
            return Error(400, std::string("the body's \"") + field + "\" is missing or not a string");
    }
    const std::string token = body["token"].get<std::string>();
    if (!ValidToken(token))
        return Error(400, "the device token must be 16 to 128 characters of A-Z, a-z, 0-9, '-' and '_'");
    if (!postsByToken_.Allow(token, RateLimiter::Clock::now(), retry))
        return Limited("scores posted from this device", retry);
    std::string problem;
    const auto name = PlayerName::Normalise(body["name"].get<std::string>(), problem);
    if (!name)
        return Error(400, problem);

    ReplayDecodeError decodeError;
    const auto replay = ReplayCodec::FromLink(body["replay"].get<std::string>(), decodeError);
    if (!replay)
        return Error(422, decodeError.message);
    const std::int32_t today = Today();
    if (replay->daily && replay->day != today && replay->day != today - 1)
        return Error(
            422, "the daily tower of " + DailyTower::DayText(replay->day) +
                     " is not on the boards now: a day's game is taken on its day and the next (today is " +
                     DailyTower::DayText(today) + ", UTC)");
    NewScore score;
    score.digest = GameDigest(*replay);
    score.payload = ReplayCodec::Base64UrlEncode(ReplayCodec::Encode(*replay));
    score.tokenHash = TokenHash(token);
    score.name = *name;
    if (replay->daily)
        score.day = replay->day;
    {
        auto db = pool_.Borrow();
        bool seen = false;
        if (!db->HasGame(score.digest, seen, problem))
            return Error(500, "the board's storage failed");
        if (seen)
            return Error(409, "this game is on the boards already");
    }

    const Verdict verdict = verifier_.Verify(score.payload);
    if (verdict.kind == Verdict::Kind::Failed)
        return Error(503, "the replay cannot be verified now; try again later");
    if (verdict.kind == Verdict::Kind::Refused)
        return Error(422, verdict.reason);
    if (verdict.recordedPoints != verdict.points)
        return Error(422, "the replay claims " + std::to_string(verdict.recordedPoints) +
                              " points, but its game plays to " + std::to_string(verdict.points));
    score.points = verdict.points;
    score.createdMs = NowMs();

    std::vector<std::string> boards{"all"};
    if (replay->daily)
        boards.push_back("daily/" + DailyTower::DayText(replay->day));
    std::int64_t id = 0;
    std::vector<BoardPlace> places;
    AddOutcome outcome = AddOutcome::Failed;
    {
        auto db = pool_.Borrow();
        outcome = db->AddScore(score, boards, id, places, problem);
    }
    if (outcome == AddOutcome::Duplicate)
        return Error(409, "this game is on the boards already");
    if (outcome == AddOutcome::Failed)
        return Error(500, "the board's storage failed");
    json placed = json::array();
    for (const BoardPlace& p : places)
        placed.push_back(json{{"board", p.board}, {"rank", p.rank}, {"best", p.best}});
    return Json(201, json{{"id", id}, {"points", score.points}, {"boards", placed}});
}

ApiReply BoardService::GetBoard(const std::string& name, const std::string& query) {
    std::string board;
    if (name == "all") {
        board = "all";
    } else if (name.starts_with("daily/")) {
        const auto day = DailyTower::ParseDay(std::string_view(name).substr(6));
        if (!day)
            return Error(400, "a daily board is named by its day, YYYY-MM-DD");
        board = "daily/" + DailyTower::DayText(*day);
    } else {
        return Error(404, "no such board (all, or daily/YYYY-MM-DD)");
    }
    const std::string token = QueryValue(query, "token");
    if (!token.empty() && !ValidToken(token))
        return Error(400, "the device token must be 16 to 128 characters of A-Z, a-z, 0-9, '-' and '_'");
    std::vector<BoardEntry> entries;
    std::optional<BoardEntry> mine;
    std::string problem;
    {
        auto db = pool_.Borrow();
        if (!db->Top(board, limits_.topCount, entries, problem) ||
            (!token.empty() && !db->EntryOf(board, TokenHash(token), mine, problem)))
            return Error(500, "the board's storage failed");
    }
    json list = json::array();
    for (const BoardEntry& e : entries)
        list.push_back(EntryJson(e));
    json out{{"board", board}, {"entries", list}};
    if (!token.empty())
        out["player"] = mine ? EntryJson(*mine) : json(nullptr);
    return Json(200, out);
}

ApiReply BoardService::GetReplay(const std::string& id) {
    std::int64_t value = 0;
    const char* end = id.data() + id.size();
    if (id.empty() || id.size() > 18 || std::from_chars(id.data(), end, value).ptr != end || value <= 0)
        return Error(400, "a replay is named by its entry's number");
    std::optional<StoredReplay> stored;
    std::string problem;
    {
        auto db = pool_.Borrow();
        if (!db->ReplayOf(value, stored, problem))
            return Error(500, "the board's storage failed");
    }
    if (!stored)
        return Error(404, "no replay " + id);
    json out{{"id", value}, {"replay", stored->payload}, {"points", stored->points}};
    if (stored->day)
        out["day"] = DailyTower::DayText(*stored->day);
    return Json(200, out);
}

}  // namespace tumbler::board
