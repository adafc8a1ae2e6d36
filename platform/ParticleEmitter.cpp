#include "platform/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/Mathf.h"
#include "platform/Physics.h"
#include "platform/SceneNode.h"
#include "platform/World.h"

namespace tumbler {

namespace {

// Rates, speeds and multipliers below zero or not finite count as zero, so one bad value cannot
// flood the pool or turn the debt into NaN for good.
float NonNegative(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

ColorF Modulate(ColorF a, ColorF b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Takes the whole particles out of a debt; the fraction stays owed to the next frame.
std::size_t TakeWhole(float& debt, std::size_t cap) {
    float whole = std::floor(debt);
    debt -= whole;
    return whole >= static_cast<float>(cap) ? cap : static_cast<std::size_t>(whole);
}

}  // namespace

ParticleEmitter::ParticleEmitter(int maxParticles)
    : pool_(static_cast<std::size_t>(std::max(maxParticles, 0))) {}

ParticleEmitter::ParticleEmitter(const ParticleEmitter& o)
    : Component(o), ParticleEmitterSettings(o), pool_(o.pool_.size()) {}

void ParticleEmitter::OnCreate() {
    physics_ = &GetWorld().Service<Physics>();
    if (playOnCreate)
        Play();
}

void ParticleEmitter::OnEnable() {
    // Wherever the node went while it was off is no distance travelled.
    lastPosition_ = Node().Position();
}

void ParticleEmitter::Play() {
    if (playing_)
        return;
    playing_ = true;
    timeDebt_ = 0.0f;
    distanceDebt_ = 0.0f;
    lastPosition_ = Node().Position();
}

void ParticleEmitter::Stop() {
    playing_ = false;
}

void ParticleEmitter::Clear() {
    count_ = 0;
}

void ParticleEmitter::Emit(int count) {
    for (int i = 0; i < count && count_ < pool_.size(); ++i)
        Spawn(Vec3::Zero());
}

void ParticleEmitter::SetMaxParticles(int maxParticles) {
    pool_.resize(static_cast<std::size_t>(std::max(maxParticles, 0)));
    count_ = std::min(count_, pool_.size());
}

Vec3 ParticleEmitter::WorldPosition(const Particle& p) const {
    return simulationSpace == Space::Local ? Node().TransformPoint(p.position) : p.position;
}

void ParticleEmitter::Update() {
    float dt = GetWorld().Clock().DeltaTime() * NonNegative(simulationSpeed);
    Vec3 now = Node().Position();
    if (std::isfinite(dt) && dt > 0.0f) {
        Simulate(dt);
        if (playing_ && emissionEnabled)
            EmitByRate(dt, lastPosition_, now);
    }
    // A frozen emitter owes nothing for the way its node moved meanwhile.
    lastPosition_ = now;
}

void ParticleEmitter::Simulate(float dt) {
    Vec3 g = physics_ != nullptr ? physics_->Gravity() * gravityModifier : Vec3::Zero();
    if (simulationSpace == Space::Local)
        g = Node().Rotation().Inverse() * g;
    const Vec3 dv = g * dt;
    // The settings in locals: written through a particle, they would otherwise be read again for
    // each one. The same sums as Lerp and Modulate give, in the same order.
    const ColorF from = colorOverLifeStart;
    const ColorF span{colorOverLifeEnd.r - from.r, colorOverLifeEnd.g - from.g, colorOverLifeEnd.b - from.b,
                      colorOverLifeEnd.a - from.a};
    const float sizeFrom = sizeOverLifeStart;
    const float sizeSpan = sizeOverLifeEnd - sizeFrom;
    Particle* const pool = pool_.data();
    std::size_t count = count_;
    for (std::size_t i = 0; i < count;) {
        Particle& p = pool[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) {
            // Swap-remove: the one moved in from the end has not been stepped yet.
            p = pool[--count];
            continue;
        }
        p.velocity += dv;
        p.position += p.velocity * dt;
        const float t = Clamp01(1.0f - p.remainingLifetime / p.startLifetime);
        p.color = {p.startColor.r * (from.r + span.r * t), p.startColor.g * (from.g + span.g * t),
                   p.startColor.b * (from.b + span.b * t), p.startColor.a * (from.a + span.a * t)};
        p.size = p.startSize * (sizeFrom + sizeSpan * t);
        ++i;
    }
    count_ = count;
}

void ParticleEmitter::EmitByRate(float dt, Vec3 from, Vec3 to) {
    timeDebt_ += NonNegative(rateOverTime) * NonNegative(rateOverTimeMultiplier) * dt;
    distanceDebt_ +=
        NonNegative(rateOverDistance) * NonNegative(rateOverDistanceMultiplier) * Distance(from, to);
    std::size_t room = pool_.size() - count_;
    std::size_t n = TakeWhole(timeDebt_, room);
    n += TakeWhole(distanceDebt_, room - n);
    if (n == 0)
        return;
    // Spread along the way the node came this frame, so a fast emitter leaves a trail, not clumps.
    // Local particles ride on the node, so for them the way does not matter.
    const bool spread = simulationSpace == Space::World;
    for (std::size_t k = 0; k < n; ++k) {
        float f = static_cast<float>(k + 1) / static_cast<float>(n);
        Spawn(spread ? (from - to) * (1.0f - f) : Vec3::Zero());
    }
}

void ParticleEmitter::Spawn(Vec3 worldOffset) {
    if (count_ >= pool_.size())
        return;
    // Every particle makes the same draws in the same order from the decorations' stream, which play
    // never reads.
    Random& rng = GetWorld().DecorRng();
    float life = rng.Range(startLifetime.min, startLifetime.max);
    float speed = rng.Range(startSpeed.min, startSpeed.max);
    float size = rng.Range(startSize.min, startSize.max);
    ColorF color = Lerp(startColor.min, startColor.max, rng.Value());
    Vec3 from = Vec3::Zero();
    Vec3 dir;
    if (shape == Shape::Sphere) {
        Vec3 u = rng.InsideUnitSphere();
        from = u * shapeRadius;
        dir = u.Normalized();
        if (dir == Vec3::Zero())
            dir = rng.OnUnitSphere();
    } else {
        dir = rng.OnUnitSphere();
    }
    if (!(life > 0.0f) || !std::isfinite(life))
        return;

    Particle& p = pool_[count_++];
    p.startLifetime = life;
    p.remainingLifetime = life;
    p.startSize = size;
    p.startColor = color;
    p.color = Modulate(color, colorOverLifeStart);
    p.size = size * sizeOverLifeStart;
    if (simulationSpace == Space::World) {
        p.position = Node().TransformPoint(from) + worldOffset;
        p.velocity = Node().Rotation() * (dir * speed);
    } else {
        p.position = from;
        p.velocity = dir * speed;
    }
}

}  // namespace tumbler
