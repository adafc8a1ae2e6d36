// tumbler-board end to end, on SQLite and on PostgreSQL: a real server process on a free port of
// 127.0.0.1, games played by the real headless session, requests over HTTP. A score is the server's
// own run of the replay; every hostile request is refused and stores nothing; a slow client is
// dropped; SIGTERM answers what is under way and exits cleanly.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "BoardFixture.h"
#include "server/BoardDatabase.h"
#include "shell/DailyTower.h"

namespace tumbler::board::test {
namespace {

using nlohmann::json;

// Runs each BoardServer test once per storage engine, on a database made in SetUp before Start
// launches the process. A test plays its games in this process, posts them through BoardClient,
// then reads boards, replays and the log back to compare them with what it played. The database
// path is kept by the fixture, so a test can open the same storage after the server has ended.
// BoardCommandLine stands apart: it runs the binary through a shell and looks only at its output
// and exit code.
constexpr const char* kToday = "2024-12-31";
// Two tokens stand for two devices. They are pasted unescaped into JSON bodies and query strings,
// so they must hold only characters that need no escaping in either.
const std::string kTokenA = "token-aaaaaaaaaaaaaaaa";
const std::string kTokenB = "token-bbbbbbbbbbbbbbbb";

class BoardServer : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        std::string error;
        // On PostgreSQL the database name comes from the test's name, cut at 60 characters. "t_"
        // and "enginesboardserver" take 20 of them, so two tests here must differ within the first
        // 40 letters and digits, or they would drop each other's database when run at once.
        database_ = DatabaseFor(GetParam(), dir_, error);
        ASSERT_FALSE(database_.empty()) << error;
    }

    // The day is pinned so that the daily boards don't depend on the clock of the machine. Port 0
    // means that the process ended or never logged its address; the check is an EXPECT because an
    // ASSERT can't be used in a function that returns a value.
    std::unique_ptr<BoardProcess> Start(std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--today", kToday});
        auto board = std::make_unique<BoardProcess>(database_, dir_, extra);
        EXPECT_NE(board->Port(), 0) << board->Log();
        return board;
    }

    // Parses without exceptions: a body that is no JSON gives a discarded value, and the failed
    // status check before it shows the body.
    json Board(BoardClient& client, const std::string& target) {
        const HttpResult r = client.Send("GET", target);
        EXPECT_EQ(r.status, 200) << target << ": " << r.body;
        return json::parse(r.body, nullptr, false);
    }

    // Dereferences the parse result unchecked, so text must be a valid date.
    static std::int32_t Day(const char* text) { return *DailyTower::ParseDay(text); }

    // Members of the fixture outlive the locals of a test, so a BoardProcess is killed and reaped
    // before the directory holding its log and SQLite file goes.
    tumbler::test::TempDir dir_;
    std::string database_;
};

TEST_P(BoardServer, APostedGameIsPlayedAgainRankedAndWatchable) {
    const auto game = PlayGame(3);
    ASSERT_TRUE(game);
    auto board = Start();
    BoardClient client(board->Port());
    // The name is sent as an e followed by U+0308 and must come back below as the single character
    // U+00EB.
    const HttpResult posted = client.PostScore(Payload(*game), "Zoe\xCC\x88", kTokenA);
    ASSERT_EQ(posted.status, 201) << posted.body;
    const json answer = json::parse(posted.body);
    EXPECT_EQ(answer["points"], game->points);
    // The whole array is compared, so a game that is not a daily one must be placed on "all" and
    // on no other board.
    EXPECT_EQ(answer["boards"], json::parse(R"([{"board":"all","rank":1,"best":true}])"));

    const json all = Board(client, "/api/boards/all?token=" + kTokenA);
    // Must stay an ASSERT: indexing a const json array past its end is undefined.
    ASSERT_EQ(all["entries"].size(), 1u);
    EXPECT_EQ(all["entries"][0]["name"], "Zo\xC3\xAB");
    EXPECT_EQ(all["player"]["rank"], 1);
    // The second device has posted nothing, so it has no entry of its own, though the board has
    // one.
    EXPECT_EQ(Board(client, "/api/boards/all?token=" + kTokenB)["player"], nullptr);

    const json watched = Board(client, "/api/replays/" + std::to_string(answer["id"].get<int>()));
    ReplayDecodeError error;
    const auto replay = ReplayCodec::FromLink(watched["replay"].get<std::string>(), error);
    ASSERT_TRUE(replay) << error.message;
    // Compares the whole replay, not only its points: what a viewer gets is the game that was
    // posted.
    EXPECT_EQ(*replay, *game);
    EXPECT_EQ(client.Send("GET", "/api/replays/999").status, 404);

    const std::string log = board->Log();
    EXPECT_NE(log.find("POST /api/scores 201 "), std::string::npos) << log;
    // The space straight after "all" matters: the request carried a token in its query, and the
    // logged path must end before it.
    EXPECT_NE(log.find("GET /api/boards/all 200 "), std::string::npos) << log;
    EXPECT_EQ(log.find(kTokenA), std::string::npos) << "a device token reached the log";
}

TEST_P(BoardServer, DailyGamesOfTodayAndYesterdayGoOnTheirDaysBoard) {
    const auto today = PlayGame(1, Day(kToday));
    const auto yesterday = PlayGame(1, Day("2024-12-30"));
    ASSERT_TRUE(today && yesterday);
    ASSERT_TRUE(today->daily);
    auto board = Start();
    BoardClient client(board->Port());
    const HttpResult first = client.PostScore(Payload(*today), "Ann", kTokenA);
    ASSERT_EQ(first.status, 201) << first.body;
    // Index 0 is the place on "all"; a daily game adds its day's board after it.
    EXPECT_EQ(json::parse(first.body)["boards"][1],
              json::parse(R"({"board":"daily/2024-12-31","rank":1,"best":true})"));
    const HttpResult second = client.PostScore(Payload(*yesterday), "Ben", kTokenB);
    ASSERT_EQ(second.status, 201) << second.body;

    const json day = Board(client, "/api/boards/daily/2024-12-31");
    ASSERT_EQ(day["entries"].size(), 1u);
    EXPECT_EQ(day["entries"][0]["name"], "Ann");
    EXPECT_EQ(Board(client, "/api/boards/daily/2024-12-30")["entries"][0]["name"], "Ben");
    // Daily games count on "all" too. Two tokens posted, so there are two entries; with one token
    // there would be only its best.
    EXPECT_EQ(Board(client, "/api/boards/all")["entries"].size(), 2u);
    // 2024 is a leap year, but February still ends on the 29th: a date that doesn't exist is a bad
    // request, not an empty board.
    EXPECT_EQ(client.Send("GET", "/api/boards/daily/2024-02-30").status, 400);
}

TEST_P(BoardServer, HostileRequestsAreRefusedAndNothingIsStored) {
    const auto game = PlayGame(5);
    const auto other = PlayGame(6);
    // Three days before kToday, so past both days that the test above shows to be accepted.
    const auto oldDaily = PlayGame(1, Day("2024-12-28"));
    ASSERT_TRUE(game && other && oldDaily);
    auto board = Start();
    BoardClient client(board->Port());
    // One honest entry goes in first. It gives the duplicate case something to collide with, and
    // the final check a board that must not have changed.
    ASSERT_EQ(client.PostScore(Payload(*game), "First", kTokenA).status, 201);

    // Each forgery changes one thing in a valid replay and is encoded again, so it decodes
    // properly and has to be caught by the check meant for it.
    Replay forged = *other;
    forged.points += 100;
    std::string edited = Payload(*other);
    // Swaps the middle character for another of the same alphabet. Choosing B where an A stands
    // ensures that the text really changes, and its length stays the same.
    edited[edited.size() / 2] = edited[edited.size() / 2] == 'A' ? 'B' : 'A';
    Replay otherContent = *other;
    otherContent.contentFingerprint ^= 1u;
    Replay otherSimulation = *other;
    otherSimulation.simulation += 1;
    Replay unfinished = *other;
    // Cuts the game to a single run of 60 and drops the events from frame 60 on, so that none lies
    // beyond the shortened input.
    unfinished.steps = {{60, other->steps.front().step}};
    std::erase_if(unfinished.events, [](const ReplayEvent& e) { return e.frame >= 60; });
    unfinished.points = 0;
    // The closing brace is left out on purpose: this is the body of the last case, a JSON object
    // that breaks off.
    const std::string body =
        "{\"replay\":\"" + Payload(*other) + "\",\"name\":\"Ok\",\"token\":\"" + kTokenB + "\"";
    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* message;
    };
    auto post = [&](const Replay& r, const std::string& name = "Mallory",
                    const std::string& token = kTokenB) {
        return "{\"replay\":\"" + Payload(r) + "\",\"name\":\"" + name + "\",\"token\":\"" + token + "\"}";
    };
    // These posts and the honest one, 13 in all, come from one address and must fit in the
    // server's burst, or a case would get 429 instead of its own status. Adding cases uses up more
    // of it. The duplicate is posted under another token and name, so 409 shows that the game
    // itself is recognised, not its sender.
    const std::vector<Case> cases = {
        {"forged points", post(forged), 422, "claims"},
        {"an edited replay", "{\"replay\":\"" + edited + "\",\"name\":\"M\",\"token\":\"" + kTokenB + "\"}",
         422, "damaged"},
        {"a replay of other content", post(otherContent), 422, "other game content"},
        {"another simulation version", post(otherSimulation), 422,
         "another version of the game's simulation"},
        {"another day's daily game", post(*oldDaily), 422,
         "daily tower of 2024-12-28 is not on the boards now"},
        {"a game that does not end", post(unfinished), 422, "does not end"},
        {"the same game posted twice", post(*game), 409, "on the boards already"},
        {"an oversized body", post(*other, std::string(200 * 1024, 'a')), 413, "over its limit"},
        {"a name with control characters", post(*other, "bob\\u0007"), 400, "U+0007"},
        {"a name of 17 characters", post(*other, "abcdefghijklmnopq"), 400, "17 characters"},
        {"a short device token", post(*other, "M", "short"), 400, "device token"},
        {"a body that is no JSON", body, 400, "not a JSON object"},
    };
    for (const Case& c : cases) {
        const HttpResult r = client.Send("POST", "/api/scores", c.body);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_NE(r.body.find(c.message), std::string::npos) << c.what << ": " << r.body;
    }

    // 10,000 posts from one address, far faster than a minute: past its burst, every one is refused
    // before its body is looked at.
    int limited = 0;
    bool toldWhen = true;
    for (int i = 0; i < 10000; ++i) {
        // Every post has a new token, from token-flood-100000 to token-flood-109999, so only a
        // limit by address can stop them. The replay is the damaged one, so a post that gets past
        // the limit still can't reach a board.
        const std::string flood = "{\"replay\":\"" + edited +
                                  "\",\"name\":\"Flood\",\"token\":\"token-flood-" +
                                  std::to_string(100000 + i) + "\"}";
        const HttpResult r = client.Send("POST", "/api/scores", flood);
        if (r.status == 429) {
            ++limited;
            toldWhen = toldWhen && !r.retryAfter.empty();
        }
    }
    // At least 9970 must be refused for the rate. The margin of 30 covers what is left of the
    // burst and what is granted again while the loop runs.
    EXPECT_GE(limited, 10000 - 30);
    EXPECT_TRUE(toldWhen) << "a refusal for the rate had no Retry-After";

    const json all = Board(client, "/api/boards/all");
    // A stored case or flood post would show as a second entry, since none of them used the first
    // device's token.
    ASSERT_EQ(all["entries"].size(), 1u) << all.dump();
    EXPECT_EQ(all["entries"][0]["name"], "First");
}

TEST_P(BoardServer, AClientSendingAByteAtATimeIsDropped) {
    auto board = Start({"--request-time", "1"});
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(board->Port()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    // 155 bytes without the blank line that ends a header, so the server never has a whole request
    // to answer.
    const std::string request =
        "GET /api/boards/all HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(100, 'x');
    // The receive timeout also sets the pace: each byte is followed by a wait of up to 250 ms, so
    // sending everything would take about 39 seconds, far beyond the limit given to the server.
    timeval wait{0, 250'000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::size_t sent = 0;
    bool dropped = false;
    for (; sent < request.size() && !dropped; ++sent) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the test program.
        if (send(fd, request.data() + sent, 1, MSG_NOSIGNAL) != 1) {
            dropped = true;
            break;
        }
        char c = 0;
        const ssize_t r = recv(fd, &c, 1, 0);
        // Zero is an orderly close. EAGAIN or EWOULDBLOCK only means that the wait ran out with
        // the connection still open; other errors, such as a reset, count as dropped.
        dropped = r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    close(fd);
    EXPECT_TRUE(dropped) << "the slow request was still open after " << sent << " bytes";
    EXPECT_LT(sent, request.size());
    BoardClient client(board->Port());
    EXPECT_EQ(client.Send("GET", "/api/boards/all").status, 200) << "the server stopped answering";
}

TEST_P(BoardServer, TheSiteIsServedAndNothingOutsideIt) {
    const std::string site = dir_.File("site");
    std::filesystem::create_directories(site + "/icons");
    // Each stream is a temporary, closed at the end of its statement, so the files are complete
    // before the server starts.
    std::ofstream(site + "/index.html") << "<!doctype html>page";
    std::ofstream(site + "/tumbler.wasm") << "wasm";
    std::ofstream(site + "/.secret") << "hidden";
    // Lies in the parent of the site, exactly where "/../outside.txt" would lead. Like .secret and
    // icons it exists, so its 404 is a refusal and not a missing file.
    std::ofstream(dir_.File("outside.txt")) << "outside";
    auto board = Start({"--site", site});
    BoardClient client(board->Port());
    struct Case {
        const char* target;
        int status;
        const char* body;
    };
    for (const Case& c : std::vector<Case>{{"/", 200, "<!doctype html>page"},
                                           {"/tumbler.wasm", 200, "wasm"},
                                           {"/../outside.txt", 404, "not found\n"},
                                           {"/%2e%2e/outside.txt", 404, "not found\n"},
                                           {"/.secret", 404, "not found\n"},
                                           {"/icons", 404, "not found\n"},
                                           {"/api/nothing", 404, "no such API"}}) {
        // The client sends the target as written, without resolving dots or decoding %2e, so the
        // server sees the raw path.
        const HttpResult r = client.Send("GET", c.target);
        EXPECT_EQ(r.status, c.status) << c.target;
        EXPECT_NE(r.body.find(c.body), std::string::npos) << c.target << ": " << r.body;
    }
}

// The pid of a child of parent, once it has one.
bool HasChild(pid_t parent) {
    DIR* proc = opendir("/proc");
    bool found = false;
    while (dirent* e = proc != nullptr ? readdir(proc) : nullptr) {
        // Entries of /proc that are not processes give no line here and are skipped, as is a
        // process that ends during the scan.
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // The second field is the program's name in parentheses and may itself hold spaces or
        // parentheses, so parsing starts after the last one. From "812 (a) b) S 700" that leaves "
        // S 700": state S, parent 700.
        const std::size_t close = line.rfind(')');
        int ppid = 0;
        char state = 0;
        if (close != std::string::npos &&
            std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            found = true;
    }
    if (proc != nullptr)
        closedir(proc);
    return found;
}

TEST_P(BoardServer, SigtermAnswersTheRequestUnderWayAndExitsCleanly) {
    const auto game = PlayGame(7);
    ASSERT_TRUE(game);
    auto board = Start();
    const int port = board->Port();
    // PostScore blocks until the answer comes, so it needs a thread of its own for the signal to
    // be sent meanwhile.
    auto answer = std::async(std::launch::async, [&] {
        BoardClient client(port);
        return client.PostScore(Payload(*game), "Last", kTokenA);
    });
    // Once the replay's worker runs, the request is under way.
    for (int i = 0; i < 3000 && !HasChild(board->Pid()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    board->Signal(SIGTERM);
    const HttpResult r = answer.get();
    EXPECT_EQ(r.status, 201) << r.body;
    // Zero means that the process ended by itself. Death by the signal would give 128 + 15 = 143,
    // and a process still running after the wait gives -1.
    EXPECT_EQ(board->Wait(), 0) << board->Log();
    EXPECT_NE(board->Log().find("tumbler-board: stopped"), std::string::npos);

    std::string error;
    // Opened only after the process has gone, so the entry found was really written to storage
    // before the exit.
    auto db = BoardDatabase::Open(database_, error);
    ASSERT_TRUE(db) << error;
    std::vector<BoardEntry> top;
    ASSERT_TRUE(db->Top("all", 20, top, error)) << error;
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top.front().points, game->points);
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Engines, BoardServer, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& p) { return EngineName(p.param); });

TEST(BoardCommandLine, HelpSaysHowToRunItAndABadOptionIsRefused) {
    struct Case {
        const char* args;
        int code;
        const char* output;
    };
    for (const Case& c : std::vector<Case>{{"--help", 0, "--database"},
                                           {"--port 70000", 2, "--port takes a number from 0 to 65535"},
                                           {"--today 2024-13-01", 2, "--today takes a date"},
                                           {"--frobnicate 1", 2, "unknown option"}}) {
        // Standard error is merged in because popen reads only standard output.
        const std::string command = std::string(TUMBLER_BOARD_BINARY) + " " + c.args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buf[512];
        // Reads until the program closes its output, so an option wrongly accepted could leave a
        // running server here and the test waiting.
        while (std::fgets(buf, sizeof buf, pipe) != nullptr)
            output += buf;
        // pclose returns a wait status, not the exit code, which the shell passes on from the
        // program.
        const int status = pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.args;
        EXPECT_NE(output.find(c.output), std::string::npos) << c.args << ": " << output;
    }
}

}  // namespace
}  // namespace tumbler::board::test
