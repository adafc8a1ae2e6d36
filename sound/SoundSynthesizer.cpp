#include "sound/SoundSynthesizer.h"

#include <array>

#include "sound/Effects.h"
#include "sound/music/Music.h"

namespace tumbler {

namespace {
using Renderer = std::vector<float> (*)(float sampleRate);

struct Effect {
    std::string_view name;
    Renderer render;
};
constexpr std::array<Effect, 7> kEffects{{
    {"pop", synth::RenderPop},
    {"soccer-ball-bounce-grass", synth::RenderBallBounce},
    {"metal-car-trunk-hit", synth::RenderMetalClank},
    {"huge-explosion", synth::RenderExplosion},
    {"slow-air-swoosh", synth::RenderAirSwoosh},
    {"analog-game-collecting-bonus", synth::RenderBonusChime},
    {"fireball-pass", synth::RenderFireballPass},
}};

constexpr std::string_view kMainTrack = "Groovy-Dubstep-Music";
constexpr std::string_view kFeverTrack = "Modern-Digital-Dubstep-15-Sec-Mix";
}  // namespace

std::vector<std::string> EffectClipNames() {
    std::vector<std::string> names;
    for (const Effect& e : kEffects)
        names.emplace_back(e.name);
    return names;
}

std::vector<std::string> MusicClipNames() {
    return {std::string(kMainTrack), std::string(kFeverTrack)};
}

std::vector<std::string> ClipNames() {
    std::vector<std::string> names = EffectClipNames();
    for (std::string& m : MusicClipNames())
        names.push_back(std::move(m));
    return names;
}

SynthesizedClip Synthesize(std::string_view name) {
    SynthesizedClip clip{std::string(name), 0, {}};
    for (const Effect& e : kEffects) {
        if (e.name == name) {
            clip.sampleRate = kEffectSampleRate;
            clip.samples = e.render(static_cast<float>(kEffectSampleRate));
            return clip;
        }
    }
    if (name == kMainTrack) {
        clip.sampleRate = kMusicSampleRate;
        clip.samples = synth::RenderGroovyTrack(kMusicSampleRate);
    } else if (name == kFeverTrack) {
        clip.sampleRate = kMusicSampleRate;
        clip.samples = synth::RenderFeverLoop(kMusicSampleRate);
    }
    return clip;
}

std::unique_ptr<synth::PieceReader> OpenMusic(std::string_view name) {
    if (name == kMainTrack)
        return synth::OpenGroovyTrack(kMusicSampleRate);
    if (name == kFeverTrack)
        return synth::OpenFeverLoop(kMusicSampleRate);
    return nullptr;
}

}  // namespace tumbler
