#pragma once
// A world with a data folder, a captured log and a record of every file written, in which tests
// create the save and statistics stores the way the scene does (fields set before the creation step).

#include <string>
#include <utility>
#include <vector>

#include "platform/Storage.h"
#include "platform/World.h"
#include "shell/EasySaveData.h"
#include "shell/EasyStats.h"
#include "support/LogCapture.h"

namespace tumbler::test {

class StoreWorld {
public:
    explicit StoreWorld(const std::string& folder) : log(world.Logger()) {
        Storage& storage = world.Service<Storage>();
        storage.SetDataFolder(folder);
        storage.SetAfterWriteHook([this](const std::string& path) { writes.push_back(path); });
    }
    // The stores' last writes at the world's end outlive the record.
    ~StoreWorld() { world.Service<Storage>().SetAfterWriteHook(nullptr); }
    StoreWorld(const StoreWorld&) = delete;
    StoreWorld& operator=(const StoreWorld&) = delete;

    EasySaveData& AddSaveData(std::vector<IntCell> ints = {}, std::vector<StringCell> strings = {}) {
        SceneNode& node = world.CreateNode("SaveData");
        node.SetActive(false);
        auto& store = node.AddComponent<EasySaveData>();
        store.intCells = std::move(ints);
        store.stringCells = std::move(strings);
        node.SetActive(true);
        return store;
    }

    EasyStats& AddStats(bool forceReset = false, std::vector<StatsList> lists = {}) {
        SceneNode& node = world.CreateNode("Stats");
        node.SetActive(false);
        auto& stats = node.AddComponent<EasyStats>();
        stats.m_forceReset = forceReset;
        stats.statLists = std::move(lists);
        node.SetActive(true);
        return stats;
    }

    bool Logged(const std::string& fragment) const {
        for (const std::string& line : log.lines) {
            if (line.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }

    World world;
    // The test reaches the shell through its static entry points between the world's frames.
    World::Scope current{world};
    LogCapture log;
    std::vector<std::string> writes;
};

}  // namespace tumbler::test
