#pragma once
// Every sound of the game, synthesised by name: the same name gives the same samples, bit for bit,
// on every run and platform. Effects are at 44.1 kHz. The music is at 22.05 kHz: two minutes of it
// are synthesised at every start-up, and a phone's speaker plays little above 11 kHz anyway.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sound/SynthesizedClip.h"
#include "sound/music/Music.h"

namespace tumbler {

inline constexpr int kEffectSampleRate = 44100;
inline constexpr int kMusicSampleRate = 22050;

// The clip names the game plays, effects and music apart and all together (effects first).
std::vector<std::string> EffectClipNames();
std::vector<std::string> MusicClipNames();
std::vector<std::string> ClipNames();

// A name the game does not use gives a clip with that name and no samples.
SynthesizedClip Synthesize(std::string_view name);
// A music clip's reader, which mixes it where it is read, bit for bit what Synthesize gives; none
// for any other name.
std::unique_ptr<synth::PieceReader> OpenMusic(std::string_view name);
// An effect's reader, of the effect's length at once, which makes the effect on its first read, bit
// for bit what Synthesize gives; none for any other name.
std::unique_ptr<synth::PieceReader> OpenEffect(std::string_view name);

}  // namespace tumbler
