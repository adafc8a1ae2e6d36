/*
 * Encodes finished games and writes them to the data folder as numbered recent files plus one best
 * file, all through Storage. Keep either queues the bytes for a later KeepDeferred or writes at
 * once; both paths end in KeepRecent, which numbers and prunes, and KeepBest, which compares with
 * the file on disk. The two paths share unsavedBest_, the best candidate not yet written, which
 * must be filled before KeepBest runs. The folder is scanned again for each numbering, so files
 * that appeared or vanished meanwhile are taken into account.
 */
#include "shell/ReplayStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/Log.h"
#include "platform/Storage.h"

namespace tumbler {

namespace {
constexpr std::string_view kPrefix = "replay-";
constexpr std::string_view kSuffix = ".replay";

// The number of a recent replay's file name, for the names this store makes only; none for any
// other name.
std::optional<std::uint64_t> NumberOf(const std::string& name) {
    // At least 20 characters, so prefix and suffix cannot overlap and the subtraction below cannot
    // wrap. "replay-best.replay" has 18 and is turned away here.
    if (name.size() < kPrefix.size() + 6 + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return std::nullopt;
    const std::string digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // Nine digits reach exactly kMaxNumber, and the sum below cannot overflow.
    if (digits.size() > 9)
        return std::nullopt;
    std::uint64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // "replay-0000042.replay" is not a name the store makes.
    if (n > ReplayStore::kMaxNumber || ReplayStore::RecentName(n) != name)
        return std::nullopt;
    return n;
}
}  // namespace

ReplayStore::ReplayStore(Storage& storage, Log& log) : storage_(storage), log_(log) {}

ReplayStore::~ReplayStore() {
    // The callbacks handed to Storage capture this, so they must not outlive the store; the
    // storage itself must outlive it.
    storage_.Forget(this);
}

std::string ReplayStore::RecentName(std::uint64_t number) {
    // Room for the widest 64-bit number: 7 + 20 + 7 characters and the terminator make 35.
    char buf[48];
    std::snprintf(buf, sizeof buf, "replay-%06llu.replay", static_cast<unsigned long long>(number));
    return buf;
}

std::vector<std::uint64_t> ReplayStore::Numbers() const {
    std::vector<std::uint64_t> numbers;
    if (storage_.DataFolder().empty())
        return numbers;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(storage_.DataFolder(), ec)) {
        if (auto n = NumberOf(entry.path().filename().string()))
            numbers.push_back(*n);
    }
    // Directory order is unspecified, while callers take the last as the highest and prune from
    // the front. Sorting numbers rather than names puts 1000000 after 999999.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::optional<std::int32_t> ReplayStore::ReadBest(bool& damaged, bool report) {
    damaged = false;
    std::string bytes;
    const Storage::ReadResult read = storage_.Read(BestFile(), Replay::kMaxBytes, bytes);
    if (read.status == Storage::ReadResult::Status::Missing)
        return std::nullopt;
    if (read.status == Storage::ReadResult::Status::TooLarge) {
        damaged = true;
        if (report)
            log_.Write("Replay: the best game's file " + BestFile() + " is not used: " + read.why);
        return std::nullopt;
    }
    if (!read.Ok()) {
        if (report)
            log_.Write("Replay: the best game's file " + BestFile() + " cannot be read: " + read.why +
                       "; it is not written over");
        // The result looks the same to KeepBest as a missing file, with damaged still false, so
        // this protection is what keeps its write off the file.
        storage_.Protect(BestFile(), std::string(kBestName) + " cannot be read");
        return std::nullopt;
    }
    ReplayDecodeError error;
    if (auto best = ReplayCodec::Decode(bytes, error))
        return best->points;
    damaged = true;
    if (report)
        log_.Write("Replay: the best game's file " + BestFile() + " is not used: " + error.message);
    return std::nullopt;
}

void ReplayStore::Open() {
    const std::vector<std::uint64_t> numbers = Numbers();
    lastNumber_ = numbers.empty() ? 0 : numbers.back();
    bool damaged = false;
    bestPoints_ = storage_.DataFolder().empty() ? std::nullopt : ReadBest(damaged, true);
}

bool ReplayStore::Keep(const Replay& replay) {
    if (storage_.DataFolder().empty())
        return false;
    const std::string bytes = ReplayCodec::Encode(replay);
    if (bytes.size() > Replay::kMaxBytes) {
        log_.Write("Replay: game " + std::to_string(replay.game) + " is not kept: its replay would take " +
                   std::to_string(bytes.size()) + " bytes (at most " + std::to_string(Replay::kMaxBytes) +
                   ")");
        return false;
    }
    // A strictly higher score is needed to replace a candidate still waiting from an earlier game.
    auto bestSoFar = [&] {
        if (!unsavedBest_ || replay.points > unsavedBest_->second)
            unsavedBest_.emplace(bytes, replay.points);
    };
    // On the page the files wait for the host's sync, which numbers them with the folder fresh.
    if (storage_.DeferWrite(this, [this] { KeepDeferred(); })) {
        // The callback was registered before the game is queued, so this relies on it running only
        // after Keep returns.
        bestSoFar();
        deferred_.push_back(bytes);
        // Beyond the recent count the oldest would be pruned as soon as written.
        if (deferred_.size() > kRecentCount)
            deferred_.erase(deferred_.begin());
        return true;
    }
    const Storage::Hold hold(storage_);
    bool kept = KeepRecent(bytes);
    bestSoFar();
    // Read before KeepBest, which may empty unsavedBest_. If a 900 point game was still waiting
    // and this one has 500, writing the 900 does not count as keeping this game.
    const bool thisGame = unsavedBest_->second == replay.points;
    if (KeepBest() && thisGame)
        kept = true;
    return kept;
}

void ReplayStore::KeepDeferred() {
    const Storage::Hold hold(storage_);
    std::vector<std::string> due = std::move(deferred_);
    deferred_.clear();
    // Oldest first, so the file numbers follow the order of play.
    for (const std::string& bytes : due)
        KeepRecent(bytes);
    KeepBest();
}

// Numbered and pruned under the folder's lock: another copy keeps its games in the same folder.
bool ReplayStore::KeepRecent(const std::string& bytes) {
    const Storage::Hold hold(storage_);
    std::vector<std::uint64_t> numbers = Numbers();
    // With lastNumber_ 42 and a highest file of 45 the next is 46; with the folder emptied
    // meanwhile it is 43, so a number is not reused.
    const std::uint64_t next = std::max(lastNumber_, numbers.empty() ? 0 : numbers.back()) + 1;
    bool kept = false;
    if (next > kMaxNumber) {
        if (!saidNumbersUsed_)
            log_.Write(
                "Replay: every number of the recent games' files is used; later games are kept "
                "only as the best one");
        saidNumbersUsed_ = true;
    } else if (storage_.WriteFileAtomic(storage_.PathOf(RecentName(next)), bytes)) {
        kept = true;
        lastNumber_ = next;
        numbers = Numbers();
        // With 21 files only index 0 is removed, since 1 + 20 is not below 21. Adding on the left
        // avoids an unsigned wrap when there are fewer than 20.
        for (std::size_t i = 0; i + kRecentCount < numbers.size(); ++i)
            storage_.Remove(storage_.PathOf(RecentName(numbers[i])));
    }
    return kept;
}

// True when the file holds the game now.
bool ReplayStore::KeepBest() {
    if (!unsavedBest_)
        return false;
    const std::int32_t points = unsavedBest_->second;
    storage_.Forget(this);  // this call is the retry
    const Storage::Hold hold(storage_);
    bool damaged = false;
    const std::optional<std::int32_t> onDisk = ReadBest(damaged, false);
    // A tie keeps the earlier game; a better one stored by another copy stays.
    if (onDisk && points <= *onDisk) {
        bestPoints_ = onDisk;
        unsavedBest_.reset();
        return false;
    }
    if (damaged && !storage_.MoveAside(BestFile(), ".damaged")) {
        storage_.Protect(BestFile(), std::string(kBestName) + " is damaged and could not be kept");
        unsavedBest_.reset();
        return false;
    }
    if (!storage_.WriteFileAtomic(BestFile(), unsavedBest_->first)) {
        // The candidate stays in unsavedBest_, so the retry writes whichever game is best by then
        // and compares with the disk again.
        if (storage_.CanWrite()) {
            storage_.RetryLater(this, [this] { KeepBest(); });
        } else {
            unsavedBest_.reset();
        }
        return false;
    }
    bestPoints_ = points;
    unsavedBest_.reset();
    return true;
}

std::vector<std::string> ReplayStore::RecentFiles() const {
    std::vector<std::string> files;
    const std::vector<std::uint64_t> numbers = Numbers();
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
        files.push_back(storage_.PathOf(RecentName(*it)));
    return files;
}

std::string ReplayStore::BestFile() const {
    return storage_.PathOf(kBestName);
}

}  // namespace tumbler
