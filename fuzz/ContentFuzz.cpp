// Hands any text to the content loader as one of its three files (the first byte picks which), with
// the shipped text of the other two. The loader either accepts it or names that file and what it
// expected there (or the pools' size, which the themes and the tuning set together); nothing
// escapes as an exception. Accepted themes must build slices whose every
// vertex is a finite point, since the tower is built from them at start-up.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "geometry/HelixSliceGenerator.h"
#include "platform/Material.h"
#include "platform/World.h"
#include "scene/content/ContentLoader.h"

namespace {

using namespace tumbler;
using fuzz::Check;

constexpr const char* kNames[3] = {"themes.json", "schemes.json", "tuning.json"};
// Building slices costs far more than loading; a few themes show what a theme can do.
constexpr std::size_t kThemesBuilt = 3;

const std::string& Shipped(int which) {
    static const std::string texts[3] = {
        fuzz::ReadWhole(ContentLoader::DefaultFolder() + "/" + kNames[0]),
        fuzz::ReadWhole(ContentLoader::DefaultFolder() + "/" + kNames[1]),
        fuzz::ReadWhole(ContentLoader::DefaultFolder() + "/" + kNames[2]),
    };
    return texts[which];
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void BuildSlices(const Content& content) {
    World world;
    fuzz::LogLines quiet(world.Logger());
    auto material = std::make_shared<Material>();
    const ColorScheme& scheme = content.schemes.front().scheme;
    for (std::size_t i = 0; i < content.themes.size() && i < kThemesBuilt; ++i) {
        const SliceThemeDescription& theme = content.themes[i].theme;
        HelixSlice& slice =
            HelixSliceGenerator::GenerateSlice(world, 2.0f, theme, material, material, scheme);
        Check(slice.Bits().size() == static_cast<std::size_t>(theme.SegmentsCount));
        for (const auto& bit : slice.Bits()) {
            for (Vec3 p : bit->Mesh->Positions())
                Check(Finite(p));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const int which = data[0] % 3;
    std::string texts[3] = {Shipped(0), Shipped(1), Shipped(2)};
    texts[which].assign(reinterpret_cast<const char*>(data + 1), size - 1);

    ContentError error;
    const auto content = ContentLoader::LoadTexts(texts[0], texts[1], texts[2], error);
    if (!content) {
        // The one limit on two files: the slice pools, sized in the tuning, built from the themes.
        Check(error.file == kNames[which] ||
              (error.file == "tuning.json" && error.field == "slicesPoolSize"));
        Check(!error.problem.empty());
        return 0;
    }
    Check(!content->themes.empty() && !content->schemes.empty());
    BuildSlices(*content);
    return 0;
}
