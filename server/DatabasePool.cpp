#include "server/DatabasePool.h"

namespace tumbler::board {

bool DatabasePool::Open(const std::string& database, int connections, std::string& error) {
    for (int i = 0; i < connections; ++i) {
        auto db = BoardDatabase::Open(database, error);
        if (!db)
            return false;
        idle_.push_back(std::move(db));
    }
    return true;
}

DatabasePool::Lease DatabasePool::Borrow() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty(); });
    auto db = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(db));
}

void DatabasePool::Return(std::unique_ptr<BoardDatabase> db) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(db));
    }
    returned_.notify_one();
}

}  // namespace tumbler::board
