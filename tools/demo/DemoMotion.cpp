#include "tools/demo/DemoMotion.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/InputState.h"
#include "platform/SceneNode.h"
#include "platform/ScreenCapture.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace tumbler {

void DemoMotion::Update() {
    // The game's input digest asks for this capture; the demo stands in for it.
    if (GetWorld().Service<InputState>().KeyWentDown("P")) {
        auto ms = static_cast<long long>(std::llround(GetWorld().Clock().RealtimeSinceStartup() * 1000.0));
        char name[64];
        std::snprintf(name, sizeof(name), "./screenshot_%06lld.png", ms);
        GetWorld().Service<ScreenCapture>().Request(name, 3);
    }
    float dt = GetWorld().Clock().DeltaTime();
    time_ += dt;
    if (scene_.tower != nullptr)
        scene_.tower->SetLocalEulerAngles({0.0f, time_ * 40.0f, 0.0f});
    if (scene_.ball != nullptr) {
        // A bounce of the game's numbers: up at 30 units per second against a gravity of 120.
        float t = std::fmod(time_, 0.5f);
        float y = 0.5f + 30.0f * t - 60.0f * t * t;
        scene_.ball->SetLocalPosition({0.0f, y, -7.0f});
    }
    int points = 27 + static_cast<int>(time_ * 2.0f);
    if (scene_.points != nullptr && points != shownPoints_) {
        shownPoints_ = points;
        scene_.points->SetText(std::to_string(points));
    }
    if (scene_.progress != nullptr)
        scene_.progress->SetFillAmount(0.4f + 0.3f * std::sin(time_ * 0.5f));
    if (scene_.fever != nullptr)
        scene_.fever->SetFillAmount(0.5f + 0.5f * std::sin(time_ * 1.3f));
}

}  // namespace tumbler
