/*
 * Replays and each player's best entry per board are kept in SQLite or PostgreSQL behind one
 * connection. `Open` brings the schema up to date first and prepares the statements after that,
 * since they name tables the migrations create; the queries then run them by number. A score is
 * stored in a single transaction together with its board entries. The lookups return false only
 * for a failure: a row that does not exist is a success with an empty result.
 */
#include "server/BoardDatabase.h"

#include <charconv>

namespace tumbler::board {

namespace {

// Numbers under which the statements are prepared and later run. `Migrate` uses 100 and 101 on the
// same connection, so these must stay clear of them.
enum Statement : int {
    kFindDigest = 1,
    kInsertReplay,
    kUpsertEntry,
    kEntryOf,
    kTop,
    kReplayOf,
};

// One schema step, written once for each dialect. Versions must rise through the list: the loop in
// `Migrate` moves its version forward as it goes and would skip a lower one that came later.
struct Migration {
    int version;
    const char* sqlite;
    const char* postgres;
};

// Append only: a database records the last one it took, and a start takes the ones after it.
constexpr Migration kMigrations[] = {
    {1,
     "CREATE TABLE replays (id INTEGER PRIMARY KEY AUTOINCREMENT, digest TEXT NOT NULL UNIQUE,"
     " payload TEXT NOT NULL, points INTEGER NOT NULL, day INTEGER, token TEXT NOT NULL,"
     " name TEXT NOT NULL, created INTEGER NOT NULL);"
     "CREATE TABLE entries (board TEXT NOT NULL, token TEXT NOT NULL, name TEXT NOT NULL,"
     " points INTEGER NOT NULL, replay_id INTEGER NOT NULL REFERENCES replays(id),"
     " created INTEGER NOT NULL, PRIMARY KEY (board, token));",
     "CREATE TABLE replays (id BIGSERIAL PRIMARY KEY, digest TEXT NOT NULL UNIQUE,"
     " payload TEXT NOT NULL, points INTEGER NOT NULL, day INTEGER, token TEXT NOT NULL,"
     " name TEXT NOT NULL, created BIGINT NOT NULL);"
     "CREATE TABLE entries (board TEXT NOT NULL, token TEXT NOT NULL, name TEXT NOT NULL,"
     " points INTEGER NOT NULL, replay_id BIGINT NOT NULL REFERENCES replays(id),"
     " created BIGINT NOT NULL, PRIMARY KEY (board, token));"},
    // A board's order, so that its top and a player's rank read a range of an index, not the table.
    {2, "CREATE INDEX entries_order ON entries (board, points DESC, replay_id);",
     "CREATE INDEX entries_order ON entries (board, points DESC, replay_id);"},
};

// Reads a column's text as a number. A NULL column gives false, and so does text with something
// left over, such as "12x".
bool ToInt(const std::optional<std::string>& text, std::int64_t& value) {
    if (!text)
        return false;
    const char* end = text->data() + text->size();
    return std::from_chars(text->data(), end, value).ptr == end;
}

}  // namespace

std::unique_ptr<BoardDatabase> BoardDatabase::Open(const std::string& database, std::string& error,
                                                   int upTo) {
    auto connection = OpenSqlConnection(database, error);
    if (!connection)
        return nullptr;
    std::unique_ptr<BoardDatabase> db(new BoardDatabase(std::move(connection)));
    if (!db->Migrate(upTo, error))
        return nullptr;
    // A database held at an older version by `upTo` is opened without its statements, as they may
    // need tables that are not there yet. Such an object is good for migrating, not for queries.
    if (db->version_ == kSchemaVersion && !db->PrepareStatements(error))
        return nullptr;
    return db;
}

bool BoardDatabase::Begin(std::string& error) {
    // SQLite takes the write lock at once, so that two writers never both read and then wait on
    // each other.
    return sql_->Execute(sql_->Kind() == SqlConnection::Dialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN", error);
}

// The result of the rollback is dropped, so that the caller's `error` still tells what went wrong
// first.
void BoardDatabase::Rollback() {
    std::string ignored;
    sql_->Execute("ROLLBACK", ignored);
}

// All steps and the new version number are committed together, so a failure on the way leaves the
// database at the version it had. The PostgreSQL lock is held until the transaction ends; a second
// server then reads the version the first one recorded and finds nothing left to do.
bool BoardDatabase::Migrate(int upTo, std::string& error) {
    const bool postgres = sql_->Kind() == SqlConnection::Dialect::Postgres;
    if (!Begin(error))
        return false;
    // Two servers starting on one PostgreSQL database take their turns at the schema.
    if (postgres && !sql_->Execute("SELECT pg_advisory_xact_lock(7364101)", error)) {
        Rollback();
        return false;
    }
    // The table has to exist before the query on it can be prepared, also in a new database.
    if (!sql_->Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", error) ||
        !sql_->Prepare(100, "SELECT version FROM schema_version", error)) {
        Rollback();
        return false;
    }
    std::vector<SqlRow> rows;
    if (sql_->Run(100, {}, rows, error) != SqlStatus::Ok) {
        Rollback();
        return false;
    }
    // A new database has no row here and counts as version 0, so it takes every step up to `upTo`.
    std::int64_t version = 0;
    if (!rows.empty() && !ToInt(rows.front().front(), version)) {
        Rollback();
        error = "the database's schema version cannot be read";
        return false;
    }
    // A newer schema is refused before any step runs, because the statements here were written for
    // the tables as this version knows them.
    if (version > kSchemaVersion) {
        Rollback();
        error = "the database was made by a later tumbler-board (schema version " + std::to_string(version) +
                "; this one knows up to " + std::to_string(kSchemaVersion) + ")";
        return false;
    }
    for (const Migration& m : kMigrations) {
        // With a database at version 1 and `upTo` 2, step 1 is skipped and step 2 runs. With
        // `upTo` 1 neither does.
        if (m.version <= version || m.version > upTo)
            continue;
        if (!sql_->Execute(postgres ? m.postgres : m.sqlite, error)) {
            Rollback();
            error = "migration " + std::to_string(m.version) + " failed: " + error;
            return false;
        }
        version = m.version;
    }
    // The table holds a single row, inserted the first time and updated from then on. This has to
    // be decided before the next `Run`, which is handed the same `rows`.
    const std::string record = rows.empty() ? "INSERT INTO schema_version (version) VALUES ($1)"
                                            : "UPDATE schema_version SET version = $1";
    if (!sql_->Prepare(101, record, error) || sql_->Run(101, {version}, rows, error) != SqlStatus::Ok ||
        !sql_->Execute("COMMIT", error)) {
        Rollback();
        return false;
    }
    // Set only after the commit, since `Open` decides by it whether the statements can be
    // prepared.
    version_ = static_cast<int>(version);
    return true;
}

bool BoardDatabase::PrepareStatements(std::string& error) {
    // The upsert replaces an entry only for more points. An equal or lower score changes nothing
    // and returns no row, so a tie keeps the older replay, and `AddScore` can tell from the
    // missing row that the best did not change. `kEntryOf` and `kTop` must order alike, by points
    // and then by lower replay id, or a player's rank would disagree with the list.
    const std::pair<int, const char*> statements[] = {
        {kFindDigest, "SELECT id FROM replays WHERE digest = $1"},
        {kInsertReplay,
         "INSERT INTO replays (digest, payload, points, day, token, name, created)"
         " VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id"},
        {kUpsertEntry,
         "INSERT INTO entries (board, token, name, points, replay_id, created) VALUES ($1, $2, $3, $4, $5, "
         "$6)"
         " ON CONFLICT (board, token) DO UPDATE SET name = excluded.name, points = excluded.points,"
         " replay_id = excluded.replay_id, created = excluded.created WHERE excluded.points > entries.points"
         " RETURNING replay_id"},
        {kEntryOf,
         "SELECT e.replay_id, e.name, e.points, e.created, 1 + (SELECT COUNT(*) FROM entries o"
         " WHERE o.board = e.board AND (o.points > e.points OR (o.points = e.points AND o.replay_id < "
         "e.replay_id)))"
         " FROM entries e WHERE e.board = $1 AND e.token = $2"},
        {kTop,
         "SELECT replay_id, name, points, created FROM entries WHERE board = $1"
         " ORDER BY points DESC, replay_id LIMIT $2"},
        {kReplayOf, "SELECT payload, points, day FROM replays WHERE id = $1"},
    };
    for (const auto& [id, text] : statements) {
        if (!sql_->Prepare(id, text, error))
            return false;
    }
    return true;
}

// Stores the replay and updates all the given boards, or does neither. `replayId` and `places` may
// already be filled in when a later step fails and everything is rolled back, so they count only
// with `Stored`.
AddOutcome BoardDatabase::AddScore(const NewScore& score, const std::vector<std::string>& boards,
                                   std::int64_t& replayId, std::vector<BoardPlace>& places,
                                   std::string& error) {
    places.clear();
    if (!Begin(error))
        return AddOutcome::Failed;
    std::vector<SqlRow> rows;
    // Every way out after `Begin` except the successful commit goes through here, so no
    // transaction stays open on the connection.
    auto fail = [&](SqlStatus status) {
        Rollback();
        return status == SqlStatus::Conflict ? AddOutcome::Duplicate : AddOutcome::Failed;
    };
    SqlStatus status = sql_->Run(kFindDigest, {score.digest}, rows, error);
    if (status != SqlStatus::Ok)
        return fail(status);
    // The digest identifies a game: one that is already stored is reported as `Duplicate` and
    // touches no board.
    if (!rows.empty())
        return fail(SqlStatus::Conflict);
    // A score without a day is stored as NULL, which `ReplayOf` tells apart from day 0.
    const SqlValue day = score.day ? SqlValue{std::int64_t{*score.day}} : SqlValue{nullptr};
    // On PostgreSQL another writer can add the same digest after the lookup above. The column is
    // UNIQUE, so this insert is then refused, and a `Conflict` status ends as `Duplicate` too.
    status = sql_->Run(kInsertReplay,
                       {score.digest, score.payload, std::int64_t{score.points}, day, score.tokenHash,
                        score.name, score.createdMs},
                       rows, error);
    if (status != SqlStatus::Ok)
        return fail(status);
    if (rows.empty() || !ToInt(rows.front().front(), replayId)) {
        error = "the new replay's id was not returned";
        return fail(SqlStatus::Failed);
    }
    for (const std::string& board : boards) {
        status = sql_->Run(
            kUpsertEntry,
            {board, score.tokenHash, score.name, std::int64_t{score.points}, replayId, score.createdMs}, rows,
            error);
        if (status != SqlStatus::Ok)
            return fail(status);
        BoardPlace place;
        place.board = board;
        // With 500 points on the board, a new 450 returns no row and is not the best, while 620
        // returns one. A first entry returns one as well. This must be read before `rows` is used
        // again below.
        place.best = !rows.empty();
        // The rank belongs to the entry now standing, which may come from an older replay. With
        // entries of 50, 40 and 40 points, the later of the two 40s has one entry above it and one
        // earlier tie, so it ranks 1 + 2 = 3.
        if (sql_->Run(kEntryOf, {board, score.tokenHash}, rows, error) != SqlStatus::Ok || rows.empty() ||
            !ToInt(rows.front()[4], place.rank))
            return fail(SqlStatus::Failed);
        places.push_back(place);
    }
    if (!sql_->Execute("COMMIT", error))
        return fail(SqlStatus::Failed);
    return AddOutcome::Stored;
}

// `seen` is written only on success. The answer can be outdated by the time a score is added, so
// `AddScore` looks again within its transaction.
bool BoardDatabase::HasGame(const std::string& digest, bool& seen, std::string& error) {
    std::vector<SqlRow> rows;
    if (sql_->Run(kFindDigest, {digest}, rows, error) != SqlStatus::Ok)
        return false;
    seen = !rows.empty();
    return true;
}

bool BoardDatabase::Top(const std::string& board, int limit, std::vector<BoardEntry>& entries,
                        std::string& error) {
    entries.clear();
    std::vector<SqlRow> rows;
    if (sql_->Run(kTop, {board, std::int64_t{limit}}, rows, error) != SqlStatus::Ok)
        return false;
    for (const SqlRow& row : rows) {
        BoardEntry e;
        std::int64_t points = 0;
        if (!ToInt(row[0], e.replayId) || !row[1] || !ToInt(row[2], points) || !ToInt(row[3], e.createdMs)) {
            error = "an entry of board " + board + " cannot be read";
            // The entries read before the broken one stay in the list, so it must not be used
            // after a false.
            return false;
        }
        e.name = *row[1];
        e.points = static_cast<std::int32_t>(points);
        // The query returns the rows from the top down, so the position is the rank: the first row
        // finds an empty list and gets 0 + 1 = 1.
        e.rank = static_cast<std::int64_t>(entries.size()) + 1;
        entries.push_back(std::move(e));
    }
    return true;
}

bool BoardDatabase::EntryOf(const std::string& board, const std::string& tokenHash,
                            std::optional<BoardEntry>& entry, std::string& error) {
    entry.reset();
    std::vector<SqlRow> rows;
    if (sql_->Run(kEntryOf, {board, tokenHash}, rows, error) != SqlStatus::Ok)
        return false;
    // A player without an entry on this board is no error: `entry` stays empty and the result is
    // true.
    if (rows.empty())
        return true;
    const SqlRow& row = rows.front();
    BoardEntry e;
    std::int64_t points = 0;
    if (!ToInt(row[0], e.replayId) || !row[1] || !ToInt(row[2], points) || !ToInt(row[3], e.createdMs) ||
        !ToInt(row[4], e.rank)) {
        error = "an entry of board " + board + " cannot be read";
        return false;
    }
    e.name = *row[1];
    e.points = static_cast<std::int32_t>(points);
    entry = std::move(e);
    return true;
}

bool BoardDatabase::ReplayOf(std::int64_t id, std::optional<StoredReplay>& replay, std::string& error) {
    replay.reset();
    std::vector<SqlRow> rows;
    if (sql_->Run(kReplayOf, {id}, rows, error) != SqlStatus::Ok)
        return false;
    // An unknown id also counts as success, with `replay` left empty.
    if (rows.empty())
        return true;
    const SqlRow& row = rows.front();
    StoredReplay r;
    std::int64_t points = 0;
    std::int64_t day = 0;
    // The day may be NULL, but if it is there it must be readable; payload and points are
    // required.
    if (!row[0] || !ToInt(row[1], points) || (row[2] && !ToInt(row[2], day))) {
        error = "replay " + std::to_string(id) + " cannot be read";
        return false;
    }
    r.payload = *row[0];
    r.points = static_cast<std::int32_t>(points);
    // Without this check a replay that has no day would come back as one of day 0, the starting
    // value of `day`.
    if (row[2])
        r.day = static_cast<std::int32_t>(day);
    replay = std::move(r);
    return true;
}

}  // namespace tumbler::board
