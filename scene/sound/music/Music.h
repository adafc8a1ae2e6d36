#pragma once
// The two music clips.

#include <vector>

namespace tumbler::synth {

// The main track: 120 beats per minute, 116 s. The game rewinds it by 100 s whenever it passes
// 112 s, so the audio from 112 s on is made identical to the audio from 12 s on, and the rewind is
// inaudible.
inline constexpr float kGroovyRewindFrom = 112.0f;
inline constexpr float kGroovyRewindBy = 100.0f;
std::vector<float> RenderGroovyTrack(int sampleRate);

// The fever loop: eight bars at 128 beats per minute, 15 s, its end running on into its start.
std::vector<float> RenderFeverLoop(int sampleRate);

}  // namespace tumbler::synth
