#pragma once
// A particle system simulated on the CPU once per frame and drawn by the renderer as camera-facing
// quads. It emits over time and over the distance its node moves, or in bursts (Emit), into a pool
// sized up front, so nothing is allocated while it runs. Random draws come from the world's source.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Vector.h"

namespace tumbler {

class Physics;

// The editor-set values of an emitter. Kept apart from the running state so that a clone copies
// exactly these, and so a content preset can be applied in one assignment.
struct ParticleEmitterSettings {
    enum class Shape : std::uint8_t { Point, Sphere };
    enum class Space : std::uint8_t { Local, World };
    struct Range {
        float min = 1.0f, max = 1.0f;
    };
    struct ColorRange {
        ColorF min = ColorF::White(), max = ColorF::White();
    };

    bool playOnCreate = true;
    // Off stops the rates; Emit still works.
    bool emissionEnabled = true;
    // Effective rates are rate x multiplier: particles per second, and per world unit moved.
    float rateOverTime = 10.0f;
    float rateOverTimeMultiplier = 1.0f;
    float rateOverDistance = 0.0f;
    float rateOverDistanceMultiplier = 1.0f;
    // Scales the frame delta the emitter runs on; 0 freezes it.
    float simulationSpeed = 1.0f;

    Range startLifetime{5.0f, 5.0f};
    Range startSpeed{5.0f, 5.0f};
    Range startSize{1.0f, 1.0f};
    ColorRange startColor;

    // Point: from the node's origin. Sphere: from inside a sphere of shapeRadius, moving outwards.
    Shape shape = Shape::Point;
    float shapeRadius = 1.0f;
    // Multiplies the physics gravity.
    float gravityModifier = 0.0f;
    // Local particles move with the node; world ones stay where they were emitted. Set before play.
    Space simulationSpace = Space::Local;

    // Over each particle's life its start colour and size are multiplied by these, start to end.
    ColorF colorOverLifeStart = ColorF::White();
    ColorF colorOverLifeEnd = ColorF::White();
    float sizeOverLifeStart = 1.0f;
    float sizeOverLifeEnd = 1.0f;

    // How the renderer draws the particles: added to what is behind them (light) instead of over it;
    // and, when coreSize is above 0, each with a smaller hot core of that part of its size, in
    // coreColor faded with the particle, always added (a flame's body covers, its core glows).
    bool additive = false;
    float coreSize = 0.0f;
    ColorF coreColor = ColorF::White();
};

class ParticleEmitter : public Component, public ParticleEmitterSettings {
public:
    TUMBLER_CLONABLE(ParticleEmitter)

    static constexpr int kDefaultMaxParticles = 1000;

    struct Particle {
        Vec3 position{};  // in the simulation space
        Vec3 velocity{};
        ColorF color;
        float size = 0.0f;
        float remainingLifetime = 0.0f;
        float startLifetime = 0.0f;
        ColorF startColor;
        float startSize = 0.0f;
    };

    explicit ParticleEmitter(int maxParticles = kDefaultMaxParticles);
    // The settings and the pool's size travel; live particles and the playing state do not.
    ParticleEmitter(const ParticleEmitter& o);

    void Play();
    // Stops emitting; live particles run out their lives.
    void Stop();
    // Removes every live particle at once.
    void Clear();
    // Emits count particles now, whether playing or not, as far as the pool has room.
    void Emit(int count);
    bool IsPlaying() const { return playing_; }

    int MaxParticles() const { return static_cast<int>(pool_.size()); }
    // Resizes the pool (allocates: a set-up call, not a per-frame one); drops particles beyond it.
    void SetMaxParticles(int maxParticles);
    int ParticleCount() const { return static_cast<int>(count_); }
    std::span<const Particle> Particles() const { return {pool_.data(), count_}; }
    Vec3 WorldPosition(const Particle& p) const;

    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

private:
    void Simulate(float dt);
    void EmitByRate(float dt, Vec3 from, Vec3 to);
    void Spawn(Vec3 worldOffset);

    std::vector<Particle> pool_;  // live ones first
    std::size_t count_ = 0;
    bool playing_ = false;
    float timeDebt_ = 0.0f;  // fractional particles owed by the rates
    float distanceDebt_ = 0.0f;
    Vec3 lastPosition_{};
    const Physics* physics_ = nullptr;
};

}  // namespace tumbler
