#include "scene/BallTrail.h"

#include <algorithm>
#include <cmath>

#include "platform/CloneMap.h"
#include "platform/SceneNode.h"
#include "platform/SpriteDisplay.h"
#include "platform/World.h"
#include "tower/EasyGameCamera.h"

namespace tumbler {

void BallTrail::RemapReferences(const CloneMap& map) {
    map.Apply(sphere);
    map.Apply(glow);
    map.Apply(display);
}

void BallTrail::LateUpdate() {
    if (sphere == nullptr || display == nullptr)
        return;
    const double now = GetWorld().Clock().Time();
    const Vec3 head = sphere->Position();
    // A new game puts the ball back up: a step in time backwards or a jump starts the history afresh.
    if (count_ > 0) {
        const Sample& last = samples_[static_cast<std::size_t>((next_ + kSamples - 1) % kSamples)];
        if (now < last.time || std::fabs(head.y - last.y) > 30.0f)
            count_ = 0;
    }
    samples_[static_cast<std::size_t>(next_)] = {now, head.y};
    next_ = (next_ + 1) % kSamples;
    count_ = std::min(count_ + 1, kSamples);

    // The oldest height within the trail's time.
    float tailY = head.y;
    for (int i = 1; i <= count_; ++i) {
        const Sample& s = samples_[static_cast<std::size_t>((next_ + kSamples - i) % kSamples)];
        if (now - s.time > kSeconds)
            break;
        tailY = s.y;
    }
    const float whole = glow != nullptr ? std::clamp(glow->LocalScale().x / 1.2f, 0.0f, 1.0f) : 1.0f;
    const float dy = tailY - head.y;
    length_ = std::fabs(dy);
    const EasyGameCamera* rig = EasyGameCamera::Instance();
    const float alpha = kAlpha * whole * std::clamp((length_ - 0.3f) / 1.5f, 0.0f, 1.0f);
    display->tint.a = alpha;
    if (alpha <= 0.0f || rig == nullptr)
        return;

    // Facing the camera, its length along the screen's vertical: the head at the ball's centre, the
    // tail up when the ball falls and down when it rises.
    const Vec3 toCamera = rig->Node().Position() - head;
    const Quat facing = Quat::LookRotation(toCamera, dy > 0.0f ? Vec3::Up() : Vec3::Up() * -1.0f);
    const Vec3 up = facing * Vec3::Up();
    const float onScreen = length_ * std::fabs(up.y);
    Node().SetRotation(facing);
    // The round head sits a little past the centre, inside the ball, which hides it.
    const float past = kWidth * 0.25f;
    Node().SetPosition(head + up * ((onScreen - past) * 0.5f));
    display->size = {kWidth * whole, onScreen + past};
}

}  // namespace tumbler
