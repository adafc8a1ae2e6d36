#pragma once
// Keeps the demo's canvas inside the screen whatever the window's shape: the canvas follows the
// width on screens narrower than its reference and the height on wider ones, so the reference
// layout always fits (what engines call "expand"). The game's own screen adaptation does the same
// job for its canvases.

#include "platform/Component.h"

namespace tumbler {

class DemoCanvasFit : public Component {
public:
    void LateUpdate() override;
};

}  // namespace tumbler
