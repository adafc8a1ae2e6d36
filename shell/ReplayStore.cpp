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

// The number of a recent replay's file name; none for any other name.
std::optional<std::uint64_t> NumberOf(const std::string& name) {
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return std::nullopt;
    const std::string digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    if (digits.size() > 18)
        return std::nullopt;
    std::uint64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}
}  // namespace

ReplayStore::ReplayStore(Storage& storage, Log& log) : storage_(storage), log_(log) {}

std::string ReplayStore::RecentName(std::uint64_t number) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "replay-%06llu.replay", static_cast<unsigned long long>(number));
    return buf;
}

std::vector<std::uint64_t> ReplayStore::Numbers() const {
    std::vector<std::uint64_t> numbers;
    if (storage_.DataFolder().empty())
        return numbers;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(storage_.DataFolder(), ec)) {
        if (auto n = NumberOf(entry.path().filename().string()))
            numbers.push_back(*n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void ReplayStore::Open() {
    const std::vector<std::uint64_t> numbers = Numbers();
    lastNumber_ = numbers.empty() ? 0 : numbers.back();
    bestPoints_.reset();
    std::string bytes;
    if (storage_.ReadFile(BestFile(), bytes)) {
        ReplayDecodeError error;
        if (auto best = ReplayCodec::Decode(bytes, error))
            bestPoints_ = best->points;
        else
            log_.Write("Replay: the best game's file " + BestFile() + " is not used: " + error.message);
    }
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
    bool kept = storage_.WriteFileAtomic(storage_.PathOf(RecentName(lastNumber_ + 1)), bytes);
    if (kept) {
        ++lastNumber_;
        const std::vector<std::uint64_t> numbers = Numbers();
        for (std::size_t i = 0; i + kRecentCount < numbers.size(); ++i)
            storage_.Remove(storage_.PathOf(RecentName(numbers[i])));
    }
    if (!bestPoints_ || replay.points > *bestPoints_) {
        if (storage_.WriteFileAtomic(BestFile(), bytes)) {
            bestPoints_ = replay.points;
            kept = true;
        }
    }
    return kept;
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
