// Hands any bytes to the preference store as its file. Bad lines must be reported with the file's
// path, the good ones kept; and whatever the store holds must come back byte for byte from its own
// file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/PreferenceStore.h"
#include "platform/Storage.h"
#include "platform/World.h"

namespace {

using namespace tumbler;
using fuzz::Check;

constexpr std::string_view kMarker = "fuzz marker";

// One world's store over the folder, changed by change, then written; returns the file it left.
template <class Change>
std::string Rewrite(const fuzz::ScratchFolder& folder, bool& complained, Change change) {
    std::string path;
    {
        World world;
        fuzz::LogLines log(world.Logger());
        Check(world.Service<Storage>().SetDataFolder(folder.Path()));
        PreferenceStore& store = world.Service<PreferenceStore>();
        store.Load();
        path = world.Service<Storage>().PathOf(PreferenceStore::kFileName);
        complained = log.Mentions(path);
        change(store);
        store.Save();
    }
    return fuzz::ReadWhole(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder;
    const std::string path = folder.File(PreferenceStore::kFileName);
    fuzz::WriteWhole(path, std::string_view(reinterpret_cast<const char*>(data), size));

    bool complained = false;
    const std::string first = Rewrite(folder, complained, [&](PreferenceStore& store) {
        // Whatever the file held under the marker, the store has changed and writes its own file.
        store.DeleteKey(kMarker);
        store.SetInt(kMarker, 1);
    });
    Check(folder.HoldsOnly({PreferenceStore::kFileName}));

    // Off and on again: the store's own file reads back to the very same bytes.
    bool again = false;
    Rewrite(folder, again, [&](PreferenceStore& store) {
        Check(store.GetInt(kMarker, 0) == 1);
        store.DeleteKey(kMarker);
    });
    Check(!again);
    const std::string last =
        Rewrite(folder, again, [&](PreferenceStore& store) { store.SetInt(kMarker, 1); });
    Check(!again);
    Check(last == first);
    return 0;
}
