#pragma once
// The per-app key/value preference store: integers under text keys, kept in one file in the data
// folder. Written at the end of a frame in which it changed and when the world ends.

#include <map>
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
    // Reads the file again (after the data folder is set). A damaged file is logged and the store
    // starts empty; the next write replaces it whole.
    void Load();

    static constexpr std::string_view kFileName = "preferences.txt";

private:
    Storage& storage_;
    Log& log_;
    std::map<std::string, int, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace tumbler
