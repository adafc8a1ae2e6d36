// Hands any bytes to the save store as its file, the way a damaged or foreign file would reach it at
// start-up. What cannot be decoded must leave the scene's cells in place and be reported with the
// file's path; whatever was loaded must survive the store's own write and a fresh load unchanged,
// and the write must leave no temporary file behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "shell/EasySaveData.h"
#include "shell/SaveStreamCodec.h"

namespace {

using namespace tumbler;
using fuzz::Check;

const std::vector<IntCell> kSceneInts = {{"scene", 1}, {"", -7}};
const std::vector<StringCell> kSceneTexts = {{"sceneText", "s"}, {"absent", std::nullopt}};

struct Expected {
    std::vector<IntCell> ints = kSceneInts;
    std::vector<StringCell> texts = kSceneTexts;
    bool failed = false;
};

// What the store should hold: the streams that decode replace the scene's lists, in file order,
// until the first that does not.
Expected Decode(std::string_view bytes) {
    Expected e;
    std::string error;
    std::size_t position = 0;
    if (!SaveStreamCodec::ReadIntCells(bytes, position, e.ints, error)) {
        e.failed = true;
        return e;
    }
    if (position < bytes.size() && !SaveStreamCodec::ReadStringCells(bytes, position, e.texts, error))
        e.failed = true;
    return e;
}

EasySaveData& AddStore(World& world) {
    SceneNode& node = world.CreateNode("SaveData");
    node.SetActive(false);
    auto& store = node.AddComponent<EasySaveData>();
    store.intCells = kSceneInts;
    store.stringCells = kSceneTexts;
    node.SetActive(true);  // the creation step loads the file
    return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = folder.File("playerData.save");
    fuzz::WriteWhole(path, bytes);
    const Expected expected = Decode(bytes);

    std::vector<IntCell> savedInts;
    std::vector<StringCell> savedTexts;
    {
        World world;
        fuzz::LogLines log(world.Logger());
        Check(world.Service<Storage>().SetDataFolder(folder.Path()));
        EasySaveData& store = AddStore(world);
        Check(store.intCells == expected.ints);
        Check(store.stringCells == expected.texts);
        Check(log.Mentions(path) == expected.failed);
        store.SaveInternal();
        savedInts = store.intCells;
        savedTexts = store.stringCells;
    }
    Check(folder.HoldsOnly({"playerData.save", "playerData.save.damaged"}));

    // The file just written holds exactly both lists, and a fresh store loads them back.
    const std::string written = fuzz::ReadWhole(path);
    std::vector<IntCell> ints;
    std::vector<StringCell> texts;
    std::string error;
    std::size_t position = 0;
    Check(SaveStreamCodec::ReadIntCells(written, position, ints, error));
    Check(SaveStreamCodec::ReadStringCells(written, position, texts, error));
    Check(position == written.size());
    Check(ints == savedInts && texts == savedTexts);

    World world;
    fuzz::LogLines log(world.Logger());
    Check(world.Service<Storage>().SetDataFolder(folder.Path()));
    EasySaveData& again = AddStore(world);
    Check(again.intCells == savedInts && again.stringCells == savedTexts);
    Check(log.Empty());
    return 0;
}
