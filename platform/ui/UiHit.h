#pragma once
// One element under a screen point, as the hit-tester reports it.

namespace tumbler {

class SceneNode;
class Canvas;

struct UiHit {
    SceneNode* node = nullptr;
    const Canvas* canvas = nullptr;
};

}  // namespace tumbler
