#pragma once
// The per-app key/value preference store: integers under text keys, kept in one file in the data
// folder. Written at the end of a frame in which it changed and when the world ends. Another copy of
// the game may write the same file: a write reads the file under the folder's lock and applies only
// this copy's own changes (the keys it set or deleted since its last write that worked) over it, so
// a key this copy left alone keeps the other copy's value. What did not reach the disk stays marked
// and goes with the next write that works, or at the end.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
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
    // Writes now when this copy has changes the file does not have yet (a host's exit calls it; the
    // world's end of frame writes the frame's changes).
    void Save();
    // Whether some of this copy's changes have not reached the file.
    bool HasUnsavedChanges() const { return cleared_ || !changes_.empty(); }
    // Reads the file again (after the data folder is set). Every line that reads is kept; each bad
    // one is logged with its number and left out of the next write. A file that cannot be read at
    // all (a link, a FIFO, too large, no permission) is logged, the store starts empty, and this run
    // never writes over it.
    void Load();
    // At every write the key takes the larger of its value here and the one in the file, so a best
    // score another copy stored meanwhile is kept, and a better one this copy has is never lost.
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
    // This copy's own changes since its last write that worked: a value, or none for a deleted key.
    std::map<std::string, std::optional<int>, std::less<>> changes_;
    bool cleared_ = false;  // DeleteAll since then: the file's other keys go too
    bool dirty_ = false;    // changed in this frame
    std::string reported_;  // the path and the bytes (or the reason) last reported
};

}  // namespace tumbler
