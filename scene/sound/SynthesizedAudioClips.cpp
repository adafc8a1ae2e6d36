/*
 * Each name is synthesized and its samples are moved into a shared, read-only clip. The clips come
 * back in the order of the names, and a repeated name is synthesized again.
 */
#include "scene/sound/SynthesizedAudioClips.h"

#include "scene/sound/SoundSynthesizer.h"

namespace tumbler {

std::shared_ptr<const AudioClip> MakeAudioClip(SynthesizedClip clip) {
    return std::make_shared<const AudioClip>(clip.name, std::move(clip.samples), clip.sampleRate);
}

std::vector<std::shared_ptr<const AudioClip>> SynthesizeAudioClips(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    clips.reserve(names.size());
    for (const std::string& name : names)
        clips.push_back(MakeAudioClip(Synthesize(name)));
    return clips;
}

}  // namespace tumbler
