#pragma once
// One connection to the board's database, SQLite or PostgreSQL, behind the few calls the board
// needs. Every statement that takes a value from outside is prepared once with numbered parameters
// ($1, $2, ...) and run with its values bound, never spliced into the text: the same SQL then runs on
// both engines.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tumbler::board {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;
// A column's text, none for NULL.
using SqlRow = std::vector<std::optional<std::string>>;

enum class SqlStatus {
    Ok,
    Conflict,  // a unique key is taken already
    Failed,
};

class SqlConnection {
public:
    enum class Dialect { Sqlite, Postgres };

    virtual ~SqlConnection() = default;
    virtual Dialect Kind() const = 0;
    // A statement of the board's own text, with no values from outside (the schema, BEGIN, COMMIT).
    virtual bool Execute(std::string_view sql, std::string& error) = 0;
    virtual bool Prepare(int id, std::string_view sql, std::string& error) = 0;
    virtual SqlStatus Run(int id, const std::vector<SqlValue>& params, std::vector<SqlRow>& rows,
                          std::string& error) = 0;
};

// "postgresql://..." (or "postgres://...") opens PostgreSQL; anything else names an SQLite file,
// made if missing.
std::unique_ptr<SqlConnection> OpenSqlConnection(const std::string& database, std::string& error);
bool IsPostgresAddress(std::string_view database);

}  // namespace tumbler::board
