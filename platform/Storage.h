#pragma once
// The game's private data folder. Every write replaces a file atomically (temporary file in the same
// folder, flush, rename, flush the folder), so a crash leaves the old file or the new one, never half.

#include <functional>
#include <string>
#include <string_view>

#include "platform/WorldService.h"

namespace tumbler {

class Log;

class Storage : public WorldService {
public:
    explicit Storage(World& world);

    // Creates the folder when missing and removes temporaries a crash left behind. Returns false (and
    // logs why) when the folder cannot be made; writes then fail and reads find nothing.
    bool SetDataFolder(std::string folder);
    const std::string& DataFolder() const { return folder_; }
    // The folder, a slash and the name: where the game's files live; empty while no folder is set.
    std::string PathOf(std::string_view name) const;

    bool Exists(const std::string& path) const;
    // Reads the whole file; false when it is missing or unreadable.
    bool ReadFile(const std::string& path, std::string& out) const;
    // Replaces the file with bytes, atomically. On failure the old file is untouched and the reason
    // is logged with the path.
    bool WriteFileAtomic(const std::string& path, std::string_view bytes);
    bool Remove(const std::string& path);

    // The web host syncs its persistent file system after every write.
    void SetAfterWriteHook(std::function<void(const std::string&)> hook) { afterWrite_ = std::move(hook); }
    // For a file of the folder written in place rather than replaced (the analytics log's appends).
    void Written(const std::string& path) const {
        if (afterWrite_)
            afterWrite_(path);
    }

    static constexpr std::string_view kTempSuffix = ".tmp";

private:
    void CleanStrayTemporaries();

    Log& log_;
    std::string folder_;
    std::function<void(const std::string&)> afterWrite_;
};

}  // namespace tumbler
