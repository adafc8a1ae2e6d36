#pragma once
// The boards' storage over one connection: the schema, made at the first start and brought up to
// date by numbered migrations, and the few prepared statements the board runs. Each best entry is
// one row per board and device token; the replays of accepted games are kept so that anyone can
// watch how an entry was played.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/SqlConnection.h"

namespace tumbler::board {

struct NewScore {
    std::string digest;   // the game's own hash: the same game posted again has the same one
    std::string payload;  // the replay as its link's base64url
    std::int32_t points = 0;
    std::optional<std::int32_t> day;  // a daily game's day
    std::string tokenHash;            // the device token is never stored as sent
    std::string name;
    std::int64_t createdMs = 0;
};

struct BoardEntry {
    std::int64_t replayId = 0;
    std::string name;
    std::int32_t points = 0;
    std::int64_t createdMs = 0;
    std::int64_t rank = 0;
};

struct BoardPlace {
    std::string board;
    std::int64_t rank = 0;
    bool best = false;  // this game is now the token's entry on the board
};

struct StoredReplay {
    std::string payload;
    std::int32_t points = 0;
    std::optional<std::int32_t> day;
};

enum class AddOutcome { Stored, Duplicate, Failed };

class BoardDatabase {
public:
    // The schema version this build makes and reads.
    static constexpr int kSchemaVersion = 2;

    // Opens, migrates and prepares; none, with the reason, when the database cannot be used (a
    // database of a later schema than this build knows among them). upTo stops the migrations
    // early, for the tests of an older database.
    static std::unique_ptr<BoardDatabase> Open(const std::string& database, std::string& error,
                                               int upTo = kSchemaVersion);

    // In one transaction: the replay, and the token's entry on each board when this game beats it.
    AddOutcome AddScore(const NewScore& score, const std::vector<std::string>& boards, std::int64_t& replayId,
                        std::vector<BoardPlace>& places, std::string& error);
    // Whether a game of this digest was stored already (its replay's run need not be played).
    bool HasGame(const std::string& digest, bool& seen, std::string& error);
    bool Top(const std::string& board, int limit, std::vector<BoardEntry>& entries, std::string& error);
    bool EntryOf(const std::string& board, const std::string& tokenHash, std::optional<BoardEntry>& entry,
                 std::string& error);
    bool ReplayOf(std::int64_t id, std::optional<StoredReplay>& replay, std::string& error);
    int SchemaVersion() const { return version_; }

private:
    explicit BoardDatabase(std::unique_ptr<SqlConnection> connection) : sql_(std::move(connection)) {}
    bool Migrate(int upTo, std::string& error);
    bool PrepareStatements(std::string& error);
    bool Begin(std::string& error);
    void Rollback();

    std::unique_ptr<SqlConnection> sql_;
    int version_ = 0;
};

}  // namespace tumbler::board
