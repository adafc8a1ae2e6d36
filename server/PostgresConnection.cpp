/*
 * Runs the board's SQL on PostgreSQL through libpq. Open has to succeed before anything else, and
 * Prepare has to register an id before Run can use it, since the two share only the statement name
 * built from that id. Values travel as text in both directions. Each PGresult is cleared in the
 * method that got it, after its error text or rows have been copied out.
 */
#include <libpq-fe.h>

#include <cstring>
#include <set>

#include "server/SqlConnection.h"

namespace tumbler::board {

namespace {

// SQLSTATE unique_violation.
constexpr const char* kUniqueViolation = "23505";

class PostgresConnection final : public SqlConnection {
public:
    // libpq wants PQfinish even for a connection that failed to open, so Open leaves such a handle
    // in conn_ for this to free.
    ~PostgresConnection() override {
        if (conn_ != nullptr)
            PQfinish(conn_);
    }

    bool Open(const std::string& address, std::string& error) {
        conn_ = PQconnectdb(address.c_str());
        if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
            // The address may hold a password: the message names the server's answer only.
            error = std::string("cannot connect to PostgreSQL: ") +
                    (conn_ != nullptr ? PQerrorMessage(conn_) : "out of memory");
            while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
                error.pop_back();
            return false;
        }
        // Keeps notices, such as those from CREATE TABLE IF NOT EXISTS, off stderr, where libpq
        // prints them by default.
        return Execute("SET client_min_messages = warning", error);
    }

    Dialect Kind() const override { return Dialect::Postgres; }

    bool Execute(std::string_view sql, std::string& error) override {
        // PQexec needs a terminated string, which a string_view doesn't promise. Rows from a query
        // are accepted and dropped.
        const std::string text(sql);
        PGresult* result = PQexec(conn_, text.c_str());
        const ExecStatusType status = PQresultStatus(result);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok)
            error = Message(result);
        PQclear(result);
        return ok;
    }

    bool Prepare(int id, std::string_view sql, std::string& error) override {
        const std::string text(sql);
        const std::string name = "s" + std::to_string(id);
        // Id 7 becomes "s7". Passing no parameter types leaves the server to infer them from the
        // SQL. The name lives in this session, and preparing the same id again fails.
        PGresult* result = PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok)
            error = Message(result);
        PQclear(result);
        return ok;
    }

    SqlStatus Run(int id, const std::vector<SqlValue>& params, std::vector<SqlRow>& rows,
                  std::string& error) override {
        rows.clear();
        const std::string name = "s" + std::to_string(id);
        // Sized once up front: values holds pointers into these strings, and a growing vector
        // could move them. A number such as 42 is sent as "42", a string is pointed to inside
        // params, and an entry left at nullptr is sent as NULL.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*n);
                values[i] = texts[i].c_str();
            } else if (const auto* s = std::get_if<std::string>(&params[i])) {
                values[i] = s->c_str();
            }
        }
        PGresult* result = PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(),
                                          nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        SqlStatus outcome = SqlStatus::Ok;
        if (status == PGRES_TUPLES_OK) {
            const int count = PQntuples(result);
            const int columns = PQnfields(result);
            rows.reserve(static_cast<std::size_t>(count));
            for (int r = 0; r < count; ++r) {
                SqlRow row;
                for (int c = 0; c < columns; ++c) {
                    // PQgetvalue gives an empty string for NULL, so only this test keeps NULL
                    // apart from empty text.
                    if (PQgetisnull(result, r, c))
                        row.emplace_back();
                    else
                        row.emplace_back(std::string(PQgetvalue(result, r, c),
                                                     static_cast<std::size_t>(PQgetlength(result, r, c))));
                }
                rows.push_back(std::move(row));
            }
        } else if (status != PGRES_COMMAND_OK) {
            // The field is null when libpq itself raised the error, as on a lost connection; that
            // counts as Failed.
            const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            outcome = state != nullptr && std::strcmp(state, kUniqueViolation) == 0 ? SqlStatus::Conflict
                                                                                    : SqlStatus::Failed;
            error = Message(result);
        }
        PQclear(result);
        return outcome;
    }

private:
    // Call before PQclear, since the text belongs to the result. A null result means libpq could
    // not make one, and the reason is then on the connection.
    std::string Message(PGresult* result) const {
        std::string message = "PostgreSQL: ";
        message += result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        return message;
    }

    PGconn* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& address, std::string& error) {
    auto connection = std::make_unique<PostgresConnection>();
    if (!connection->Open(address, error))
        return nullptr;
    return connection;
}

}  // namespace tumbler::board
