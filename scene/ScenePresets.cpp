/*
 * Copies one named preset of the tuning data onto an emitter, converting the few values that the
 * two hold in different forms. Emitter settings the preset does not cover keep the values they
 * had.
 */
#include "scene/ScenePresets.h"

#include <string>

#include "platform/ParticleEmitter.h"

namespace tumbler {

void ApplyPreset(ParticleEmitter& e, const Tuning& tuning, std::string_view name) {
    const ParticlePreset* p = tuning.Particles(std::string(name));
    if (p == nullptr)
        return;
    e.rateOverTime = p->rateOverTime;
    e.rateOverDistance = p->rateOverDistance;
    e.startLifetime = {p->lifetimeMin, p->lifetimeMax};
    e.startSpeed = {p->speedMin, p->speedMax};
    e.startSize = {p->sizeMin, p->sizeMax};
    e.startColor = {p->startColor, p->startColor};
    e.colorOverLifeStart = ColorF::White();
    // The end colour is given absolutely; over life the start colour is multiplied towards it.
    auto ratio = [](float end, float start) { return start > 0.0f ? end / start : 0.0f; };
    // Each channel becomes a factor on the start colour: alpha going from 0.8 to 0.2 gives 0.25. A
    // channel that starts at 0 gets the factor 0, which avoids the division.
    e.colorOverLifeEnd = {ratio(p->endColor.r, p->startColor.r), ratio(p->endColor.g, p->startColor.g),
                          ratio(p->endColor.b, p->startColor.b), ratio(p->endColor.a, p->startColor.a)};
    e.sizeOverLifeStart = 1.0f;
    e.sizeOverLifeEnd = p->endSizeFactor;
    // The radius alone picks the shape: zero or less means a point.
    e.shape = p->shapeRadius > 0.0f ? ParticleEmitterSettings::Shape::Sphere
                                    : ParticleEmitterSettings::Shape::Point;
    e.shapeRadius = p->shapeRadius;
    e.gravityModifier = p->gravityModifier;
    e.simulationSpace =
        p->worldSpace ? ParticleEmitterSettings::Space::World : ParticleEmitterSettings::Space::Local;
    e.additive = p->additive;
    e.coreSize = p->coreSize;
    e.coreColor = p->coreColor;
    e.SetMaxParticles(p->maxParticles);
}

}  // namespace tumbler
