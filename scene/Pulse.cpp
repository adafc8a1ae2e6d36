/*
 * Swings the node's x and y scale along a sine, 0.94 to 1.06 by default.
 */
#include "scene/Pulse.h"

#include <cmath>

#include "platform/World.h"

namespace tumbler {

void Pulse::Update() {
    double t = GetWorld().Clock().RealtimeSinceStartup();
    float s = 1.0f + amount * static_cast<float>(std::sin(t * 2.0 * 3.14159265358979 / period));
    Node().SetLocalScale({s, s, 1.0f});
}

}  // namespace tumbler
