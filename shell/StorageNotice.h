#pragma once
// The start screen's word on storage: while progress cannot be saved (a full or read-only disk,
// another copy of the game on the same folder, a file that could not be read, a browser that
// refused its storage), one small line says so and why, shown while the node it goes with (the
// start prompt) shows. It reads the storage status, so whatever reports a problem there is heard.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace tumbler {

class TextLabel;

class StorageNotice : public Component {
public:
    TUMBLER_CLONABLE(StorageNotice)

    // Set by the scene: the line, on a node of its own that the notice shows and hides, and the
    // node it shows with.
    TextLabel* Text = nullptr;
    SceneNode* ShownWith = nullptr;

    // What the line says for a storage problem.
    static std::string Line(std::string_view problem);

    void Update() override;
    void RemapReferences(const CloneMap& map) override;

private:
    // The status last written into the line; a new one is built only when it changes.
    std::uint32_t shownVersion_ = UINT32_MAX;
    bool hasProblem_ = false;
};

}  // namespace tumbler
