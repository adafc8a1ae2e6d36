/*
 * Runs the board's SQL on SQLite and picks the engine for a database string. Open comes first,
 * then Prepare stores a compiled statement under its id, and Run looks it up, binds, steps and
 * resets it for the next use. Result columns are read as text, so callers get the same row type as
 * from PostgreSQL.
 */
#include <sqlite3.h>

#include <map>

#include "server/SqlConnection.h"

namespace tumbler::board {

// No header declares this, so the signature must match the definition in PostgresConnection.cpp or
// linking fails.
std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& address, std::string& error);

namespace {

class SqliteConnection final : public SqlConnection {
public:
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalised
    // ones.
    ~SqliteConnection() override {
        for (auto& [id, statement] : statements_)
            sqlite3_finalize(statement);
        if (db_ != nullptr)
            sqlite3_close(db_);
    }

    bool Open(const std::string& path, std::string& error) {
        // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it
        // at once.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            error = "cannot open the SQLite database \"" + path +
                    "\": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
            return false;
        }
        // Writers wait their turn rather than fail: the board's transactions are short.
        sqlite3_busy_timeout(db_, 5000);
        // WAL lets the readers of every thread's connection go on while one writes.
        return Execute("PRAGMA journal_mode=WAL", error) && Execute("PRAGMA synchronous=NORMAL", error) &&
               Execute("PRAGMA foreign_keys=ON", error);
    }

    Dialect Kind() const override { return Dialect::Sqlite; }

    bool Execute(std::string_view sql, std::string& error) override {
        char* message = nullptr;
        const std::string text(sql);
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        error = std::string("SQLite: ") + (message != nullptr ? message : "failed");
        // SQLite allocated the message, so its own free releases it, once error holds a copy.
        sqlite3_free(message);
        return false;
    }

    bool Prepare(int id, std::string_view sql, std::string& error) override {
        sqlite3_stmt* statement = nullptr;
        // The length is passed, so sql needs no terminator. Only the first statement in the text
        // is compiled.
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK) {
            error = std::string("SQLite: ") + sqlite3_errmsg(db_);
            return false;
        }
        statements_[id] = statement;
        return true;
    }

    SqlStatus Run(int id, const std::vector<SqlValue>& params, std::vector<SqlRow>& rows,
                  std::string& error) override {
        rows.clear();
        // Throws std::out_of_range for an id that was never prepared.
        sqlite3_stmt* statement = statements_.at(id);
        // A statement must be reset before it can be bound again. Reset keeps the old values,
        // hence the separate clearing.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const std::string name = "$" + std::to_string(i + 1);
            // SQLite numbers named parameters by first appearance: in "b = $2 AND a = $1", $2 has
            // index 1. Looking up by name puts each value in its place.
            const int index = sqlite3_bind_parameter_index(statement, name.c_str());
            // The statement doesn't mention this parameter, so its value is skipped.
            if (index == 0)
                continue;
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<std::int64_t>(&params[i]))
                rc = sqlite3_bind_int64(statement, index, *n);
            else if (const auto* s = std::get_if<std::string>(&params[i]))
                rc = sqlite3_bind_text(statement, index, s->data(), static_cast<int>(s->size()),
                                       SQLITE_STATIC);
            else
                rc = sqlite3_bind_null(statement, index);
            if (rc != SQLITE_OK) {
                error = std::string("SQLite: ") + sqlite3_errmsg(db_);
                return SqlStatus::Failed;
            }
        }
        while (true) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE)
                break;
            // The error is read before the reset. Rows gathered so far stay in rows, so callers
            // must check the status first.
            if (rc != SQLITE_ROW) {
                error = std::string("SQLite: ") + sqlite3_errmsg(db_);
                const bool conflict = (sqlite3_extended_errcode(db_) & 0xFF) == SQLITE_CONSTRAINT;
                sqlite3_reset(statement);
                return conflict ? SqlStatus::Conflict : SqlStatus::Failed;
            }
            SqlRow row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                // The type has to be asked before sqlite3_column_text, which may convert the
                // value.
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    // Text first, then its byte count, so the count fits the converted text:
                    // integer 42 gives "42" and 2. The copy is needed because the pointer dies at
                    // the next step.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                    row.emplace_back(
                        std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(statement);
        // Drops the pointers into params before the caller can free them.
        sqlite3_clear_bindings(statement);
        return SqlStatus::Ok;
    }

private:
    sqlite3* db_ = nullptr;
    // Owns the compiled statements, by the id given to Prepare.
    std::map<int, sqlite3_stmt*> statements_;
};

}  // namespace

bool IsPostgresAddress(std::string_view database) {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<SqlConnection> OpenSqlConnection(const std::string& database, std::string& error) {
    if (IsPostgresAddress(database))
        return OpenPostgresConnection(database, error);
    auto connection = std::make_unique<SqliteConnection>();
    if (!connection->Open(database, error))
        return nullptr;
    return connection;
}

}  // namespace tumbler::board
