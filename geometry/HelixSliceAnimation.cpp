// The fly-apart of a slice when the ball passes through it or the game breaks the tower.

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Several pieces' worth of one number: a frame moves the pieces four at a time, each lane doing
// exactly the arithmetic, in the same order, that one piece alone would (so the same bits). A target
// without vector registers (WebAssembly without its SIMD extension, which the page does not ask of a
// browser) would only spell every lane out in scalar code, several kilobytes the page downloads for
// nothing: there a lane is one piece.
#if defined(__wasm__) && !defined(__wasm_simd128__)
constexpr std::size_t kLanes = 1;
#else
constexpr std::size_t kLanes = 4;
#endif
using Lanes = float __attribute__((vector_size(sizeof(float) * kLanes)));

Lanes Splat(float a) {
    Lanes lanes;
    for (std::size_t l = 0; l < kLanes; ++l)
        lanes[l] = a;
    return lanes;
}

struct LaneQuat {
    Lanes x, y, z, w;
    // Quat's product, lane by lane.
    LaneQuat operator*(const LaneQuat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
};

// The rows of the flight's state, one number per piece in each.
enum FlightRow : std::size_t {
    kVelocityX,
    kVelocityY,
    kVelocityZ,
    kSine,                // three rows, x, y and z
    kCosine = kSine + 3,  // likewise
    kStepSine = kCosine + 3,
    kStepCosine = kStepSine + 3,
    kFlightRows = kStepCosine + 3
};

}  // namespace

void HelixSlice::MovePieces(std::span<const MovingPiece> pieces, const Mat4& toSlice, const Mat4& toWorld,
                            const Quat& sliceTurnBack, float dt, float scale, bool breaking) {
    static_assert(kFlightRows == kFlightStateRows);
    // Lanes without a piece repeat the first one, so that they compute nothing out of range.
    const std::size_t count = pieces.size();
    std::size_t at[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l)
        at[l] = pieces[l < count ? l : 0].index;
    // Mostly four pieces one after the other: their numbers are read and written at once.
    bool run = count == kLanes;
    for (std::size_t l = 1; l < kLanes; ++l)
        run = run && at[l] == at[0] + l;
    const std::size_t rowLength = m_animChildren.size();
    auto load = [&](std::size_t row) {
        const float* from = m_animState.data() + row * rowLength;
        float value[kLanes];
        if (run) {
            std::memcpy(value, from + at[0], sizeof value);
        } else {
            for (std::size_t l = 0; l < kLanes; ++l)
                value[l] = from[at[l]];
        }
        Lanes lanes;
        std::memcpy(&lanes, value, sizeof lanes);
        return lanes;
    };
    auto store = [&](std::size_t row, Lanes lanes) {
        float* to = m_animState.data() + row * rowLength;
        if (run) {
            std::memcpy(to + at[0], &lanes, sizeof lanes);
        } else {
            for (std::size_t l = 0; l < count; ++l)
                to[at[l]] = lanes[l];
        }
    };
    float position[3][kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) {
        const Vec3 p = pieces[l < count ? l : 0].node->LocalPosition();
        position[0][l] = p.x;
        position[1][l] = p.y;
        position[2][l] = p.z;
    }
    Lanes px, py, pz;
    std::memcpy(&px, position[0], sizeof px);
    std::memcpy(&py, position[1], sizeof py);
    std::memcpy(&pz, position[2], sizeof pz);
    const Lanes vx = load(kVelocityX), vy = load(kVelocityY), vz = load(kVelocityZ);
    // The world position (Mat4::ChildOrigin), moved by one frame's velocity, back in the slice's space
    // (Mat4::MultiplyPoint).
    auto origin = [&](int r) {
        Lanes sum = Splat(0.0f);
        sum += Splat(toWorld.At(r, 0)) * px;
        sum += Splat(toWorld.At(r, 1)) * py;
        sum += Splat(toWorld.At(r, 2)) * pz;
        sum += Splat(toWorld.At(r, 3)) * Splat(1.0f);
        return sum;
    };
    const Lanes dtLanes = Splat(dt);
    const Lanes wx = origin(0) + vx * dtLanes, wy = origin(1) + vy * dtLanes, wz = origin(2) + vz * dtLanes;
    auto local = [&](int r) {
        return Splat(toSlice.At(r, 0)) * wx + Splat(toSlice.At(r, 1)) * wy + Splat(toSlice.At(r, 2)) * wz +
               Splat(toSlice.At(r, 3));
    };
    const Lanes lx = local(0), ly = local(1), lz = local(2);

    if (!breaking) {
        for (std::size_t l = 0; l < count; ++l) {
            SceneNode& node = *pieces[l].node;
            node.SetLocalPlacement({lx[l], ly[l], lz[l]}, node.LocalRotation(), {scale, scale, scale});
        }
        return;
    }

    Lanes sine[3], cosine[3];
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const Lanes sa = load(kSine + axis), ca = load(kCosine + axis);
        const Lanes stepSine = load(kStepSine + axis), stepCosine = load(kStepCosine + axis);
        sine[axis] = sa * stepCosine + ca * stepSine;
        cosine[axis] = ca * stepCosine - sa * stepSine;
        store(kSine + axis, sine[axis]);
        store(kCosine + axis, cosine[axis]);
    }
    // z first, then x, then y, as Quat::Euler turns.
    const Lanes zero = Splat(0.0f);
    const LaneQuat qx{sine[0], zero, zero, cosine[0]};
    const LaneQuat qy{zero, sine[1], zero, cosine[1]};
    const LaneQuat qz{zero, zero, sine[2], cosine[2]};
    const LaneQuat back{Splat(sliceTurnBack.x), Splat(sliceTurnBack.y), Splat(sliceTurnBack.z),
                        Splat(sliceTurnBack.w)};
    const LaneQuat r = back * (qy * qx * qz);
    // Quat::Normalized, lane by lane.
    const Lanes square = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
    Lanes length;
    for (std::size_t l = 0; l < kLanes; ++l)
        length[l] = std::sqrt(square[l]);
    const Lanes nx = r.x / length, ny = r.y / length, nz = r.z / length, nw = r.w / length;
    const Vec3 fall = Vec3{0.0f, -10.0f, 0.0f} * dt;
    store(kVelocityX, vx + Splat(fall.x));
    store(kVelocityY, vy + Splat(fall.y));
    store(kVelocityZ, vz + Splat(fall.z));
    for (std::size_t l = 0; l < count; ++l) {
        const Quat rotation = length[l] <= 1e-12f ? Quat::Identity() : Quat{nx[l], ny[l], nz[l], nw[l]};
        pieces[l].node->SetLocalPlacement({lx[l], ly[l], lz[l]}, rotation, {scale, scale, scale});
    }
}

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
    Random& rng = world.DecorRng();
    // The pieces of this run: taken once, so splats added from now on stay where they are.
    std::vector<SceneNode*>& children = m_animChildren;
    children.assign(node.Children().begin(), node.Children().end());
    node.SetParent(nullptr, true);  // no longer turns with the tower

    std::vector<Vec3>& spins = m_animSpins;
    const std::size_t count = children.size();
    spins.resize(count);
    m_animState.resize(kFlightRows * count);
    m_animMoving.resize(count);  // each live child is one taken piece at most
    auto state = [&](std::size_t row, std::size_t i) -> float& { return m_animState[row * count + i]; };
    for (std::size_t i = 0; i < count; ++i) {
        // The Euler angles read back (each in [0, 360)) are the spin rate, degrees per second.
        spins[i] = Quat::Euler(rng.InsideUnitSphere() * 30.0f).EulerAngles();
        Vec3 p = children[i]->Position();
        Vec3 velocity = PassVelocity(p);
        if (breaking) {
            const Vec3 a = children[i]->EulerAngles() * (kDeg2Rad * 0.5f);
            for (std::size_t axis = 0; axis < 3; ++axis) {
                state(kSine + axis, i) = std::sin((&a.x)[axis]);
                state(kCosine + axis, i) = std::cos((&a.x)[axis]);
            }
            float r1 = rng.Range(1.0f, 3.0f);
            float r2 = rng.Range(0.0f, 2.0f);
            velocity = Vec3{4.0f * p.x, 10.0f, 0.5f * p.z} * 2.0f * r1 + Vec3{0.0f, r2, 0.0f};
        }
        state(kVelocityX, i) = velocity.x;
        state(kVelocityY, i) = velocity.y;
        state(kVelocityZ, i) = velocity.z;
    }

    float timer = 0.0f;
    float stepDt = -1.0f;  // the frame time the spin steps were made for
    while (true) {
        const float dt = world.Clock().DeltaTime();
        if (breaking && dt != stepDt) {
            for (std::size_t i = 0; i < count; ++i) {
                const Vec3 step = spins[i] * (dt * kDeg2Rad * 0.5f);
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    state(kStepSine + axis, i) = std::sin((&step.x)[axis]);
                    state(kStepCosine + axis, i) = std::cos((&step.x)[axis]);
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
        std::size_t moving = 0;
        std::size_t next = 0;
        for (SceneNode* live : node.Children()) {
            std::size_t i = next;
            if (i >= count || children[i] != live) {
                auto taken =
                    std::find(children.begin() + static_cast<std::ptrdiff_t>(next), children.end(), live);
                if (taken == children.end())
                    taken = std::find(children.begin(), children.end(), live);
                if (taken == children.end())
                    continue;  // hung here after the flight began
                i = static_cast<std::size_t>(taken - children.begin());
            }
            next = i + 1;
            m_animMoving[moving++] = {live, i};
        }
        for (std::size_t first = 0; first < moving; first += kLanes) {
            MovePieces({m_animMoving.data() + first, std::min(kLanes, moving - first)}, toSlice, toWorld,
                       sliceTurnBack, dt, s, breaking);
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
