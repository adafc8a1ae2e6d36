#pragma once
// Turns synthesised sounds into the engine's audio clips, ready to hand to audio sources.

#include <memory>
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "sound/SynthesizedClip.h"

namespace tumbler {

std::shared_ptr<const AudioClip> MakeAudioClip(SynthesizedClip clip);
// One clip per name, in the order given; see SoundSynthesizer.h for the names. Every clip is
// streamed: the music mixed where it is read (AudioClip::Read), each effect made whole on its first
// read. Making the clips costs nothing; the sound device pays for what it plays, when it plays it.
std::vector<std::shared_ptr<const AudioClip>> SynthesizeAudioClips(const std::vector<std::string>& names);

}  // namespace tumbler
