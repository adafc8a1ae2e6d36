#pragma once
// A fixed set of connections shared by the server's threads: each request borrows one for its few
// statements and gives it back, so no connection is used by two threads at once.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/BoardDatabase.h"

namespace tumbler::board {

class DatabasePool {
public:
    class Lease {
    public:
        Lease(DatabasePool& pool, std::unique_ptr<BoardDatabase> db) : pool_(pool), db_(std::move(db)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool_.Return(std::move(db_)); }
        BoardDatabase* operator->() { return db_.get(); }

    private:
        DatabasePool& pool_;
        std::unique_ptr<BoardDatabase> db_;
    };

    // The first connection migrates the schema; the others find it done.
    bool Open(const std::string& database, int connections, std::string& error);
    Lease Borrow();

private:
    void Return(std::unique_ptr<BoardDatabase> db);

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<BoardDatabase>> idle_;
};

}  // namespace tumbler::board
