/*
 * Maps clip names to the code that makes their samples, either whole or through a reader. Effects
 * are looked up in one constant table, which also fixes their listing order, while the two music
 * tracks are matched by name and handed to their own renderers. Synthesize renders at once;
 * OpenEffect puts the rendering off until the first read, and takes the clip's length from the
 * table until then.
 */
#include "sound/SoundSynthesizer.h"

#include <algorithm>
#include <array>

#include "sound/ClipTools.h"
#include "sound/Effects.h"
#include "sound/music/Music.h"

namespace tumbler {

namespace {
using Renderer = std::vector<float> (*)(float sampleRate);

struct Effect {
    std::string_view name;
    Renderer render;
    float seconds;  // what the renderer makes, so that a clip's length is known before it is made
};
// The seconds must match what each renderer passes to SampleCount, as RenderPop does with 0.08.
// Length() is worked out from them before anything is rendered, so a larger value here would let a
// reader copy past the end of the samples.
constexpr std::array<Effect, 7> kEffects{{
    {"pop", synth::RenderPop, 0.08f},
    {"soccer-ball-bounce-grass", synth::RenderBallBounce, 0.24f},
    {"metal-car-trunk-hit", synth::RenderMetalClank, 0.5f},
    {"huge-explosion", synth::RenderExplosion, 1.15f},
    {"slow-air-swoosh", synth::RenderAirSwoosh, 0.55f},
    {"analog-game-collecting-bonus", synth::RenderBonusChime, 1.0f},
    {"fireball-pass", synth::RenderFireballPass, 1.1f},
}};

// An effect made on its first read: a run that never plays it never pays for it.
class EffectReader : public synth::PieceReader {
public:
    explicit EffectReader(const Effect& effect)
        : effect_(effect),
          length_(synth::SampleCount(effect.seconds, static_cast<float>(kEffectSampleRate))) {}
    std::size_t Length() const override { return length_; }
    void Read(std::size_t from, float* out, std::size_t count) override {
        // The first read renders the whole effect, however few samples it asks for; later reads
        // only copy.
        if (samples_.empty())
            samples_ = effect_.render(static_cast<float>(kEffectSampleRate));
        // Nothing is clamped here: from + count must not exceed Length().
        std::copy_n(samples_.data() + from, count, out);
    }

private:
    // Refers into kEffects, which lasts as long as the program, so a reader can outlive the lookup
    // that made it.
    const Effect& effect_;
    std::size_t length_;
    std::vector<float> samples_;
};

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
    // The loop keeps the temporary list alive, so its strings can be moved out.
    for (std::string& m : MusicClipNames())
        names.push_back(std::move(m));
    return names;
}

SynthesizedClip Synthesize(std::string_view name) {
    // An unknown name leaves this as it is, with a sample rate of 0.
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

std::unique_ptr<synth::PieceReader> OpenEffect(std::string_view name) {
    for (const Effect& e : kEffects) {
        if (e.name == name)
            return std::make_unique<EffectReader>(e);
    }
    return nullptr;
}

std::unique_ptr<synth::PieceReader> OpenMusic(std::string_view name) {
    if (name == kMainTrack)
        return synth::OpenGroovyTrack(kMusicSampleRate);
    if (name == kFeverTrack)
        return synth::OpenFeverLoop(kMusicSampleRate);
    return nullptr;
}

}  // namespace tumbler
