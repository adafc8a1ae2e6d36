#pragma once
// The per-app key/value preference store: integers under text keys, kept in one file in the data
// folder. Written at the end of a frame in which it changed and when the world ends.

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/WorldService.h"

namespace tumbler {

class Storage;
class Log;

class PreferenceStore : public WorldService {
public:
    explicit PreferenceStore(World& world);
    ~PreferenceStore() override;

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes now when something changed; the world calls it at the end of each frame.
    void Save();
    // Reads the file again (after the data folder is set). Every line that reads is kept; each bad
    // one is logged with its number and left out of the next write. A file that cannot be read at
    // all (a link, a FIFO, too large, no permission) is logged, the store starts empty, and this run
    // never writes over it.
    void Load();
    // At every write the key takes the larger of its value here and the one in the file, so a best
    // score another copy stored meanwhile is kept.
    void KeepMaximum(std::string_view key);

    static constexpr std::string_view kFileName = "preferences.txt";
    // Far above any real preference file; a larger one is refused before it is read.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

private:
    static std::map<std::string, int, std::less<>> Parse(
        std::string_view text, const std::function<void(int line, const std::string& why)>& bad);

    Storage& storage_;
    Log& log_;
    std::map<std::string, int, std::less<>> values_;
    std::set<std::string, std::less<>> maximumKeys_;
    bool dirty_ = false;
    std::string reported_;  // the path and the bytes (or the reason) last reported
};

}  // namespace tumbler
