#pragma once
// The game's sound effects, one renderer each. Every renderer returns a finished, normalised clip at
// the given sample rate; the names say which game sound each one voices.

#include <vector>

namespace tumbler::synth {

std::vector<float> RenderPop(float sampleRate);
std::vector<float> RenderBallBounce(float sampleRate);
std::vector<float> RenderMetalClank(float sampleRate);
std::vector<float> RenderExplosion(float sampleRate);
std::vector<float> RenderAirSwoosh(float sampleRate);
std::vector<float> RenderBonusChime(float sampleRate);
std::vector<float> RenderFireballPass(float sampleRate);

}  // namespace tumbler::synth
