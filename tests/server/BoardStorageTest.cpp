// The boards' storage on SQLite and on PostgreSQL alike: the schema made and migrated, one best
// entry per device token and board, ranks in the board's order, a game stored once.

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "server/BoardDatabase.h"

namespace tumbler::board::test {
namespace {

// Calls BoardDatabase directly, with no server process, on a fresh database for each test and
// engine. Score builds the entries, AddScore files them and reports their places, and Top, EntryOf
// and ReplayOf read them back. Lookups report failure through their return value and error, and an
// absent row through an empty result, so the tests check the two separately.
class BoardStorage : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        std::string error;
        database_ = DatabaseFor(GetParam(), dir_, error);
        ASSERT_FALSE(database_.empty()) << error;
    }

    // The digest is what makes a game the same game, and the token is what makes two entries the
    // same player's. Payload and name are derived from them, so a row read back shows which post
    // it came from.
    NewScore Score(const std::string& digest, const std::string& token, int points) const {
        NewScore s;
        s.digest = digest;
        s.payload = "payload-" + digest;
        s.points = points;
        s.tokenHash = token;
        s.name = "name of " + token;
        // The same time for every score, so a tie can't be settled by createdMs.
        s.createdMs = 1000;
        return s;
    }

    tumbler::test::TempDir dir_;
    std::string database_;
};

TEST_P(BoardStorage, AnOlderSchemaIsMigratedAndALaterOneRefused) {
    std::string error;
    {
        // The last argument stops the schema at version 1. The block closes this connection before
        // the database is opened again and brought up to date.
        auto old = BoardDatabase::Open(database_, error, 1);
        ASSERT_TRUE(old) << error;
        EXPECT_EQ(old->SchemaVersion(), 1);
    }
    {
        auto db = BoardDatabase::Open(database_, error);
        ASSERT_TRUE(db) << error;
        EXPECT_EQ(db->SchemaVersion(), BoardDatabase::kSchemaVersion);
        std::int64_t id = 0;
        std::vector<BoardPlace> places;
        // Storing a score shows that the migrated tables can be used, not merely that the version
        // number rose.
        EXPECT_EQ(db->AddScore(Score("d1", "alice", 10), {"all"}, id, places, error), AddOutcome::Stored)
            << error;
    }
    auto sql = OpenSqlConnection(database_, error);
    ASSERT_TRUE(sql) << error;
    // Fakes a later program by writing the version straight into the table, past BoardDatabase.
    ASSERT_TRUE(sql->Execute("UPDATE schema_version SET version = 99", error)) << error;
    EXPECT_FALSE(BoardDatabase::Open(database_, error));
    // The 2 is written out here, unlike kSchemaVersion above, so this text must change when the
    // schema version does.
    EXPECT_NE(error.find("made by a later tumbler-board (schema version 99; this one knows up to 2)"),
              std::string::npos)
        << error;
}

TEST_P(BoardStorage, ATokenKeepsItsBestEntryPerBoardInTheBoardsOrder) {
    std::string error;
    auto db = BoardDatabase::Open(database_, error);
    ASSERT_TRUE(db) << error;
    struct Post {
        const char* digest;
        const char* token;
        int points;
        std::vector<std::string> boards;
        bool best;  // on every board it names
        std::int64_t rank;
    };
    // On "all", g3 leaves alice's 50 below bob's 80, hence rank 2 though the post was 40. After g4
    // the order is bob 80, alice 50, carol 50, so carol is third. g5 lifts alice to 90 and first.
    const std::vector<Post> posts = {
        {"g1", "alice", 50, {"all"}, true, 1},
        {"g2", "bob", 80, {"all", "daily/2024-12-31"}, true, 1},
        {"g3", "alice", 40, {"all"}, false, 2},  // lower: alice keeps her 50
        {"g4", "carol", 50, {"all"}, true, 3},   // a tie goes to the earlier entry
        {"g5", "alice", 90, {"all", "daily/2024-12-31"}, true, 1},
    };
    for (const Post& p : posts) {
        std::int64_t id = 0;
        std::vector<BoardPlace> places;
        // A post that doesn't beat the player's best is still Stored; only its place says that it
        // was not the best.
        ASSERT_EQ(db->AddScore(Score(p.digest, p.token, p.points), p.boards, id, places, error),
                  AddOutcome::Stored)
            << p.digest << ": " << error;
        ASSERT_EQ(places.size(), p.boards.size());
        // Only the first place is compared, which belongs to "all" in each post.
        EXPECT_EQ(places.front().best, p.best) << p.digest;
        EXPECT_EQ(places.front().rank, p.rank) << p.digest;
    }
    std::vector<BoardEntry> top;
    ASSERT_TRUE(db->Top("all", 20, top, error)) << error;
    std::vector<std::pair<std::string, int>> seen;
    for (const BoardEntry& e : top)
        seen.emplace_back(e.name, e.points);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                        {"name of alice", 90}, {"name of bob", 80}, {"name of carol", 50}}));
    // The daily board holds alice's 90 and bob's 80, so the limit of 1 cuts bob off. The vector
    // still held three entries, so Top must replace its contents, not add to them.
    ASSERT_TRUE(db->Top("daily/2024-12-31", 1, top, error)) << error;
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top.front().points, 90);

    std::optional<BoardEntry> carol;
    ASSERT_TRUE(db->EntryOf("all", "carol", carol, error)) << error;
    ASSERT_TRUE(carol);
    EXPECT_EQ(carol->rank, 3);
    std::optional<BoardEntry> nobody;
    // An unknown token is no error: the call succeeds and leaves the optional empty.
    ASSERT_TRUE(db->EntryOf("all", "dave", nobody, error)) << error;
    EXPECT_FALSE(nobody);

    std::optional<StoredReplay> replay;
    // Follows the id from the board entry to the stored game, the way a viewer reaches a replay.
    ASSERT_TRUE(db->ReplayOf(carol->replayId, replay, error)) << error;
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->payload, "payload-g4");
}

TEST_P(BoardStorage, TheSameGameIsStoredOnce) {
    std::string error;
    auto db = BoardDatabase::Open(database_, error);
    ASSERT_TRUE(db) << error;
    std::int64_t id = 0;
    std::vector<BoardPlace> places;
    ASSERT_EQ(db->AddScore(Score("same", "alice", 10), {"all"}, id, places, error), AddOutcome::Stored)
        << error;
    // Another player posts the same digest. It is refused whoever sends it, and the board below
    // still has one entry, so bob got none.
    EXPECT_EQ(db->AddScore(Score("same", "bob", 10), {"all"}, id, places, error), AddOutcome::Duplicate);
    bool seen = false;
    // The return value says whether the query worked; the answer itself is in seen.
    ASSERT_TRUE(db->HasGame("same", seen, error));
    EXPECT_TRUE(seen);
    std::vector<BoardEntry> top;
    ASSERT_TRUE(db->Top("all", 20, top, error)) << error;
    EXPECT_EQ(top.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, BoardStorage, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& p) { return EngineName(p.param); });

}  // namespace
}  // namespace tumbler::board::test
