#pragma once
// Brings the demo scene to life: the tower turns, the ball bounces on the top slice, the points count
// up and the meters move. Stands in for the game's logic while tuning the look.

#include "platform/Component.h"
#include "tools/demo/DemoScene.h"

namespace tumbler {

class DemoMotion : public Component {
public:
    explicit DemoMotion(const DemoScene& scene) : scene_(scene) {}
    void Update() override;

private:
    DemoScene scene_;
    float time_ = 0.0f;
    int shownPoints_ = -1;
};

}  // namespace tumbler
