#pragma once
// Applies a named particle preset of the content to an emitter.

#include <string_view>

#include "scene/content/Content.h"

namespace tumbler {

class ParticleEmitter;

// Leaves the emitter as it is when the content has no preset of that name.
void ApplyPreset(ParticleEmitter& emitter, const Tuning& tuning, std::string_view name);

}  // namespace tumbler
