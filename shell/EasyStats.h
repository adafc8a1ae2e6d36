#pragma once
// The game shell's statistics store: integer statistics kept at once in several named lists
// ("all" for the app's whole life, "session" and "game" emptied at every load), persisted in
// "/stats.dat" in the data folder as one [MS-NRBF] stream; a write merges this copy's own changes,
// statistic by statistic, into the file under the data folder's lock, and one that fails keeps them
// for the next write that works or the store's end. Adding can also track the highest total
// a statistic reached, under "max_" and its id.
//
// The first store created in a world becomes its Instance; later ones remove their node. The static
// operations act on the current world's Instance and do nothing without one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/InstanceSlot.h"
#include "shell/StatsList.h"

namespace tumbler {

class Storage;

class EasyStats : public Component {
public:
    static EasyStats* Instance() { return InstanceSlot<EasyStats>::Current().instance; }
    static constexpr std::string_view kFileName = "/stats.dat";
    // Far above any real statistics file; a larger one is refused before it is read.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // In creation order; the scene may fill them.
    std::vector<StatsList> statLists;
    // Set by the scene: loading ignores the file and starts with fresh lists.
    bool m_forceReset = false;

    EasyStats() = default;
    ~EasyStats() override;
    EasyStats(const EasyStats&) = delete;
    EasyStats& operator=(const EasyStats&) = delete;

    void OnCreate() override;
    void OnDestroy() override;

    static void Save();
    static void Load();
    static void AddList(std::string_view id);
    static void ResetList(std::string_view listId, bool remove = false);
    static void Add(std::string_view id, std::int32_t value, bool save = false,
                    bool rememberMaxValue = false);
    static void Reset(std::string_view id);
    static std::int32_t Get(std::string_view id, std::string_view listId = "all");
    static void Set(std::string_view id, std::int32_t value, bool onlyIfLarger);

    void SaveInternal();
    void LoadInternal();

    // The statistics file's path, or "" when the world has no data folder.
    std::string StatsPath() const;

private:
    StatsList* FindList(std::string_view listId);
    Storage& Files() const;
    void Report(const std::string& message) const;

    // The file on disk did not decode: it is moved aside before the first write replaces it.
    bool damaged_ = false;
    // The lists as this copy last read or wrote them: what differs from them now is its own change,
    // applied over what another copy stored meanwhile.
    std::vector<StatsList> saved_;
    bool unsaved_ = false;  // a write failed or waits for the host; its statistics go with the next one
    InstanceSlot<EasyStats>* m_slot = nullptr;  // this store's world's; the world outlives it
};

}  // namespace tumbler
