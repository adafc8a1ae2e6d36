#pragma once
// Turns synthesised sounds into the engine's audio clips, ready to hand to audio sources.

#include <memory>
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "sound/SynthesizedClip.h"

namespace tumbler {

std::shared_ptr<const AudioClip> MakeAudioClip(SynthesizedClip clip);
// One clip per name, in the order given; see SoundSynthesizer.h for the names. The music clips are
// streamed (AudioClip::Read mixes them where they are read); the effects hold their samples.
std::vector<std::shared_ptr<const AudioClip>> SynthesizeAudioClips(const std::vector<std::string>& names);

}  // namespace tumbler
