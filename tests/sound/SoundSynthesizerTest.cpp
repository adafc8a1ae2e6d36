#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "sound/SoundSynthesizer.h"
#include "sound/SynthesizedAudioClips.h"
#include "sound/music/Music.h"

using namespace tumbler;

namespace {

// Synthesising every clip takes a while under the sanitizers: each test reads the same set.
const std::map<std::string, SynthesizedClip>& AllClips() {
    static const auto clips = [] {
        std::map<std::string, SynthesizedClip> all;
        for (const std::string& name : ClipNames())
            all.emplace(name, Synthesize(name));
        return all;
    }();
    return clips;
}

const SynthesizedClip& Clip(const std::string& name) {
    return AllClips().at(name);
}

float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

float Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

}  // namespace

TEST(SoundSynthesizer, TheGameNamesEveryClip) {
    const std::vector<std::string> expected{"pop",
                                            "soccer-ball-bounce-grass",
                                            "metal-car-trunk-hit",
                                            "huge-explosion",
                                            "slow-air-swoosh",
                                            "analog-game-collecting-bonus",
                                            "fireball-pass",
                                            "Groovy-Dubstep-Music",
                                            "Modern-Digital-Dubstep-15-Sec-Mix"};
    EXPECT_EQ(ClipNames(), expected);
    EXPECT_EQ(MusicClipNames().size(), 2u);
    EXPECT_EQ(EffectClipNames().size(), 7u);

    const SynthesizedClip unknown = Synthesize("no-such-sound");
    EXPECT_EQ(unknown.name, "no-such-sound");
    EXPECT_TRUE(unknown.samples.empty());
}

TEST(SoundSynthesizer, SameBytesEveryTime) {
    for (const auto& [name, first] : AllClips()) {
        const SynthesizedClip again = Synthesize(name);
        ASSERT_EQ(again.samples.size(), first.samples.size()) << name;
        EXPECT_EQ(again.sampleRate, first.sampleRate) << name;
        EXPECT_EQ(
            std::memcmp(again.samples.data(), first.samples.data(), first.samples.size() * sizeof(float)), 0)
            << name;
    }
}

// Every clip's samples pinned, bit for bit, as the headless trace is pinned: a change to any voice,
// envelope or level (a harmonic moved, a gain retuned) shows here even when every measured rule
// still holds. A deliberate change of a sound updates its row, and says so.
TEST(SoundSynthesizer, EveryClipsSamplesKeepTheirPinnedHash) {
    struct Pin {
        const char* name;
        std::size_t samples;
        std::uint64_t hash;
    };
    const Pin pins[] = {
        {"Groovy-Dubstep-Music", 2557800, 0x92eed14807e74b73u},
        {"Modern-Digital-Dubstep-15-Sec-Mix", 330750, 0x8493cf94dd3ef14eu},
        {"analog-game-collecting-bonus", 44100, 0xd49bb0b5e6fea6c5u},
        {"fireball-pass", 48510, 0x1a36da34a785e6d9u},
        {"huge-explosion", 50715, 0x99e7b19946c68fe9u},
        {"metal-car-trunk-hit", 22050, 0xc4e8b1019985fd04u},
        {"pop", 3528, 0xbfc62ebcbecf133bu},
        {"slow-air-swoosh", 24255, 0xcba76a41b46f6e67u},
        {"soccer-ball-bounce-grass", 10584, 0x956b1fe74677ace3u},
    };
    ASSERT_EQ(std::size(pins), AllClips().size()) << "a clip without a pin, or a pin without a clip";
    for (const Pin& pin : pins) {
        const SynthesizedClip& clip = Clip(pin.name);
        std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a, 64 bits, over the samples' bits
        for (const float sample : clip.samples) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &sample, sizeof bits);
            for (int i = 0; i < 4; ++i)
                hash = (hash ^ ((bits >> (8 * i)) & 0xffu)) * 0x100000001b3u;
        }
        EXPECT_EQ(clip.samples.size(), pin.samples) << pin.name;
        EXPECT_EQ(hash, pin.hash) << pin.name << ": 0x" << std::hex << hash;
    }
}

TEST(SoundSynthesizer, EveryClipIsAudibleAndPeaksBelowMinusOneDecibel) {
    const float ceiling = std::pow(10.0f, -1.0f / 20.0f);
    for (const auto& [name, clip] : AllClips()) {
        ASSERT_FALSE(clip.samples.empty()) << name;
        EXPECT_GT(clip.sampleRate, 0) << name;
        for (float s : clip.samples)
            ASSERT_TRUE(std::isfinite(s)) << name;
        const float peak = Peak(clip.samples);
        EXPECT_LT(peak, ceiling) << name;
        EXPECT_GT(peak, 0.1f) << name;
        EXPECT_GT(Rms(clip.samples, 0, clip.samples.size()), 0.01f) << name;
    }
}

TEST(SoundSynthesizer, EffectsLastAsLongAsDescribed) {
    struct Range {
        const char* name;
        float min, max;
    };
    const Range ranges[] = {
        {"pop", 0.06f, 0.09f},
        {"soccer-ball-bounce-grass", 0.1f, 0.4f},
        {"metal-car-trunk-hit", 0.2f, 0.8f},
        {"huge-explosion", 0.8f, 1.5f},
        {"slow-air-swoosh", 0.4f, 0.7f},
        {"analog-game-collecting-bonus", 0.3f, 1.5f},
        {"fireball-pass", 0.5f, 1.5f},
    };
    for (const Range& r : ranges) {
        const float seconds = Clip(r.name).Seconds();
        EXPECT_GE(seconds, r.min) << r.name;
        EXPECT_LE(seconds, r.max) << r.name;
    }
}

TEST(SoundSynthesizer, MainTrackRewindsInaudibly) {
    const SynthesizedClip& track = Clip("Groovy-Dubstep-Music");
    EXPECT_GE(track.Seconds(), 112.5f);
    // The game jumps from past 112 s back by 100 s: what plays after the jump is what would have
    // played without it.
    const auto rate = static_cast<std::size_t>(track.sampleRate);
    const std::size_t from = static_cast<std::size_t>(synth::kGroovyRewindFrom) * rate;
    const std::size_t by = static_cast<std::size_t>(synth::kGroovyRewindBy) * rate;
    const std::size_t checked = 3 * rate;
    ASSERT_LT(from + checked, track.samples.size());
    EXPECT_EQ(
        std::memcmp(track.samples.data() + from, track.samples.data() + from - by, checked * sizeof(float)),
        0);
    EXPECT_GT(Rms(track.samples, from, from + checked), 0.05f);
}

// Both tracks loop, and the fever's also starts while the game plays: each starts and ends at
// silence, so neither the first sample nor the seam can click.
TEST(SoundSynthesizer, MusicStartsAndEndsAtSilence) {
    const SynthesizedClip& loop = Clip("Modern-Digital-Dubstep-15-Sec-Mix");
    EXPECT_GE(loop.Seconds(), 12.0f);
    EXPECT_LE(loop.Seconds(), 18.0f);
    for (const std::string& name : MusicClipNames()) {
        const std::vector<float>& s = Clip(name).samples;
        const std::size_t n = s.size();
        const auto ms2 = static_cast<std::size_t>(Clip(name).sampleRate / 500);
        EXPECT_LT(std::fabs(s.front()), 1e-3f) << name;
        EXPECT_LT(std::fabs(s.back()), 1e-3f) << name;
        // Into and out of silence by a ramp, not a cut.
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_LT(std::fabs(s[i]), 0.1f) << name << " sample " << i;
            EXPECT_LT(std::fabs(s[n - 1 - i]), 0.1f) << name << " sample " << n - 1 - i;
        }
        // The music itself fills the loop up to the fades.
        EXPECT_GT(Rms(s, n / 2, n / 2 + 10 * ms2), 0.05f) << name;
    }
}

TEST(SoundSynthesizer, BuildsEngineClips) {
    SynthesizedClip pop = Synthesize("pop");
    const std::size_t count = pop.samples.size();
    const auto clip = MakeAudioClip(std::move(pop));
    EXPECT_EQ(clip->Name(), "pop");
    EXPECT_EQ(clip->SampleRate(), kEffectSampleRate);
    EXPECT_EQ(clip->SampleCount(), count);
    EXPECT_EQ(clip->SampleFormat(), AudioClip::Format::Float32);

    const auto clips = SynthesizeAudioClips({"slow-air-swoosh", "pop"});
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->Name(), "slow-air-swoosh");
    EXPECT_EQ(clips[1]->Name(), "pop");
    EXPECT_GT(clips[0]->Length(), 0.4f);
}

// Every clip is streamed: a clip of the right length that holds no samples, the music mixed where it
// is read and an effect made on its first read, bit for bit the whole render, however it is read: in
// pieces across block edges, backwards, across the main track's rewind point and its fades.
TEST(SoundSynthesizer, EveryClipStreamsTheSamplesOfItsWholeRender) {
    const auto clips = SynthesizeAudioClips(ClipNames());
    ASSERT_EQ(clips.size(), ClipNames().size());
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip->Name());
        const std::vector<float>& whole = Clip(clip->Name()).samples;
        ASSERT_TRUE(clip->Streamed());
        EXPECT_TRUE(clip->FloatSamples().empty());
        EXPECT_EQ(clip->SampleRate(), Clip(clip->Name()).sampleRate);
        ASSERT_EQ(clip->SampleCount(), whole.size());
        EXPECT_FLOAT_EQ(clip->Length(), Clip(clip->Name()).Seconds());

        const std::size_t n = whole.size();
        const std::size_t rewind = static_cast<std::size_t>(synth::kGroovyRewindFrom) * kMusicSampleRate;
        struct Piece {
            std::size_t from, count;
        };
        const Piece pieces[] = {{0, 1000},        {8191, 3},
                                {n / 2, 20000},   {rewind - 500, 1000},
                                {n - 9000, 9000}, {3 * 8192 - 7, 8192 + 14},
                                {100, 1},         {n - 1, 1}};
        for (const Piece& p : pieces) {
            if (p.count > n || p.from > n - p.count)  // also what wrapped below zero for a short clip
                continue;
            std::vector<float> got(p.count);
            clip->Read(p.from, got);
            ASSERT_EQ(std::memcmp(got.data(), whole.data() + p.from, p.count * sizeof(float)), 0)
                << "from " << p.from << ", " << p.count << " samples";
        }
        std::vector<float> past(4, 1.0f);
        clip->Read(n - 2, past);  // past the end is silence
        EXPECT_EQ(past[0], whole[n - 2]);
        EXPECT_EQ(past[2], 0.0f);
        EXPECT_EQ(past[3], 0.0f);
    }
}
