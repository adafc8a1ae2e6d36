#pragma once
// Everything a designer tunes, as loaded and checked from the content folder.

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/ColorScheme.h"
#include "geometry/SliceThemeDescription.h"
#include "platform/Color.h"
#include "platform/Vector.h"

namespace tumbler {

struct ParticlePreset {
    std::string name;
    float rateOverTime = 0.0f;      // particles per second, before the emitter's multiplier
    float rateOverDistance = 0.0f;  // particles per unit moved
    float lifetimeMin = 1.0f, lifetimeMax = 1.0f;
    float speedMin = 0.0f, speedMax = 0.0f;
    float sizeMin = 0.1f, sizeMax = 0.1f;
    float endSizeFactor = 1.0f;
    float shapeRadius = 0.0f;
    float gravityModifier = 0.0f;
    bool worldSpace = true;
    int maxParticles = 64;
    ColorF startColor = ColorF::White();
    ColorF endColor = ColorF::White().WithAlpha(0.0f);
    // Light adds to what is behind it instead of covering it.
    bool additive = false;
    // A smaller, hotter quad inside each particle, always added (coreSize a part of its size; 0 draws
    // none).
    float coreSize = 0.0f;
    ColorF coreColor = ColorF::White();
};

struct Tuning {
    std::string gameId;
    int saveDataVersion = 1;
    int slicesPoolSize = 40;
    int zoneLength = 100;
    float shadowDistance = 10.0f;
    float fullShadowScale = 1.0f;
    Vec3 cameraRigPosition{0.0f, 20.0f, -28.0f};
    float cameraTiltDegrees = 35.0f;
    float cameraFieldOfView = 60.0f;
    ColorF ballColor = ColorF::White();
    // A thin dark band around the ball, so its edge reads on the palest top face.
    ColorF ballRimColor = ColorF(0.1f, 0.0f, 0.05f, 1.0f);
    std::string privacyPolicyUrl;
    float skipCountdownSeconds = 3.0f;
    std::vector<ParticlePreset> particles;

    const ParticlePreset* Particles(const std::string& name) const {
        for (const auto& p : particles) {
            if (p.name == name)
                return &p;
        }
        return nullptr;
    }
};

struct NamedTheme {
    std::string name;
    SliceThemeDescription theme;
};

struct NamedScheme {
    std::string name;
    ColorScheme scheme;
};

struct Content {
    std::vector<NamedTheme> themes;
    std::vector<NamedScheme> schemes;
    Tuning tuning;
    // The three files' bytes as loaded, hashed: a replay made with other content would not play
    // the same, so it carries this and playback compares.
    std::uint32_t fingerprint = 0;
};

}  // namespace tumbler
