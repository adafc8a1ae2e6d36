// The fly-apart of a slice when the ball passes through it or the game breaks the tower.

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/HelixSlice.h"
#include "platform/Mathf.h"
#include "platform/World.h"

namespace tumbler {

namespace {

// Stands for the fly-apart in the routine pool's reservations.
constexpr char kAnimationSite = 0;

// Outwards from the tower axis at five times the horizontal offset. Pieces on the camera's side
// (z < 0) are bent sideways and upwards at 50 units per second so that none flies into the lens.
Vec3 PassVelocity(Vec3 p) {
    Vec3 v{5.0f * p.x, 0.0f, 5.0f * p.z};
    if (v.z < 0.0f) {
        Vec3 n = v.Normalized();
        v.x += Sign(v.x) * n.z * -50.0f;
        n = v.Normalized();
        v.y += n.z * -100.0f;
        v = v.Normalized() * 50.0f;
    }
    return v;
}

}  // namespace

void HelixSlice::PassAnimation(float delay) {
    StopRoutine(m_animation);
    m_animation = StartRoutine(Animation(delay, false));
}

void HelixSlice::BreakAnimation(float delay) {
    StopRoutine(m_animation);
    m_animation = StartRoutine(Animation(delay, true));
}

void HelixSlice::ReserveAnimations(std::size_t count) {
    // A routine not yet started has run nothing: only its frame exists, which tells the frame's size.
    Routine::ReserveFrames(&kAnimationSite, Animation(0.0f, false), count);
}

Routine HelixSlice::Animation(float delay, bool breaking) {
    co_await WaitSeconds{delay};

    SceneNode& node = Node();
    World& world = GetWorld();
    Random& rng = world.Rng();
    // The pieces of this run: taken once, so splats added from now on stay where they are.
    std::vector<SceneNode*>& children = m_animChildren;
    children.assign(node.Children().begin(), node.Children().end());
    node.SetParent(nullptr, true);  // no longer turns with the tower

    std::vector<Vec3>& spins = m_animSpins;
    std::vector<Vec3>& velocities = m_animVelocities;
    std::vector<SpinTurn>& turns = m_animTurns;
    spins.resize(children.size());
    velocities.resize(children.size());
    turns.resize(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The Euler angles read back (each in [0, 360)) are the spin rate, degrees per second.
        spins[i] = Quat::Euler(rng.InsideUnitSphere() * 30.0f).EulerAngles();
        Vec3 p = children[i]->Position();
        velocities[i] = PassVelocity(p);
        if (breaking) {
            const Vec3 a = children[i]->EulerAngles() * (kDeg2Rad * 0.5f);
            SpinTurn& turn = turns[i];
            for (int axis = 0; axis < 3; ++axis) {
                turn.sine[axis] = std::sin((&a.x)[axis]);
                turn.cosine[axis] = std::cos((&a.x)[axis]);
            }
            float r1 = rng.Range(1.0f, 3.0f);
            float r2 = rng.Range(0.0f, 2.0f);
            velocities[i] = Vec3{4.0f * p.x, 10.0f, 0.5f * p.z} * 2.0f * r1 + Vec3{0.0f, r2, 0.0f};
        }
    }

    const Vec3 gravity{0.0f, -10.0f, 0.0f};
    float timer = 0.0f;
    float stepDt = -1.0f;  // the frame time the spin steps were made for
    while (true) {
        const float dt = world.Clock().DeltaTime();
        if (breaking && dt != stepDt) {
            for (std::size_t i = 0; i < children.size(); ++i) {
                const Vec3 step = spins[i] * (dt * kDeg2Rad * 0.5f);
                for (int axis = 0; axis < 3; ++axis) {
                    turns[i].stepSine[axis] = std::sin((&step.x)[axis]);
                    turns[i].stepCosine[axis] = std::cos((&step.x)[axis]);
                }
            }
            stepDt = dt;
        }
        timer += breaking ? dt : 2.0f * dt;
        const float s = Clamp01(1.0f - timer);
        // The pieces' world setters written out, with what they share worked out once: the slice
        // is a root that no longer moves, so each piece's world values reach its local ones through
        // the same inverse and the same turn, exactly as SetPosition and SetRotation take them.
        const Mat4& toSlice = node.WorldToLocal();
        const Mat4& toWorld = node.LocalToWorld();  // a piece's world position is worked out from it
        const Quat sliceTurnBack = node.Rotation().Inverse();
        // A splat hanging here may be listed by another slice (the one the ball was over), whose
        // reset destroys it while this slice still flies: only the pieces still hanging under the
        // slice move, found among its live children, so a piece that has gone is never followed.
        // The live children keep the taken ones' order, so the search resumes where the last
        // ended and a frame stays linear in the pieces.
        std::size_t next = 0;
        for (SceneNode* live : node.Children()) {
            auto taken =
                std::find(children.begin() + static_cast<std::ptrdiff_t>(next), children.end(), live);
            if (taken == children.end())
                taken = std::find(children.begin(), children.end(), live);
            if (taken == children.end())
                continue;  // hung here after the flight began
            const auto i = static_cast<std::size_t>(taken - children.begin());
            next = i + 1;
            SceneNode& child = *live;
            const Vec3 position =
                toSlice.MultiplyPoint(toWorld.ChildOrigin(child.LocalPosition()) + velocities[i] * dt);
            Quat rotation = child.LocalRotation();
            if (breaking) {
                SpinTurn& t = turns[i];
                for (int axis = 0; axis < 3; ++axis) {
                    const float sa = t.sine[axis], ca = t.cosine[axis];
                    t.sine[axis] = sa * t.stepCosine[axis] + ca * t.stepSine[axis];
                    t.cosine[axis] = ca * t.stepCosine[axis] - sa * t.stepSine[axis];
                }
                // z first, then x, then y, as Quat::Euler turns.
                const Quat qx{t.sine[0], 0.0f, 0.0f, t.cosine[0]};
                const Quat qy{0.0f, t.sine[1], 0.0f, t.cosine[1]};
                const Quat qz{0.0f, 0.0f, t.sine[2], t.cosine[2]};
                rotation = (sliceTurnBack * (qy * qx * qz)).Normalized();
                velocities[i] += gravity * dt;
            }
            child.SetLocalPlacement(position, rotation, {s, s, s});
        }
        co_await WaitFrame{};
        if (timer >= 1.0f)
            break;
    }
    // Free for the pool only once the last step has been on screen: the pool never hands out a
    // slice that is still flying apart.
    co_await WaitFrame{};
    node.SetActive(false);
    m_active = false;
}

}  // namespace tumbler
