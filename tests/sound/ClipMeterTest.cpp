#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "sound/ClipMeter.h"
#include "sound/SoundSynthesizer.h"

using namespace tumbler;
using namespace tumbler::synth;

namespace {

const SynthesizedClip& Clip(const std::string& name) {
    static std::map<std::string, SynthesizedClip> clips;
    auto found = clips.find(name);
    if (found == clips.end())
        found = clips.emplace(name, Synthesize(name)).first;
    return found->second;
}

bool IsMusic(std::string_view name) {
    for (const std::string& m : MusicClipNames())
        if (m == name)
            return true;
    return false;
}

// The clip as the game plays it. The music at pitch 1 is measured at its own rate: resampling two
// minutes under the sanitizers would take longer than the rest of the suite.
std::vector<double> Heard(const Play& play, int& rate) {
    const SynthesizedClip& clip = Clip(std::string(play.clip));
    if (IsMusic(play.clip)) {
        rate = clip.sampleRate;
        std::vector<double> out(clip.samples.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = clip.samples[i] * static_cast<double>(play.volume);
        return out;
    }
    rate = kOutputRate;
    return AsPlayed(clip.samples, clip.sampleRate, play.volume, play.pitch);
}

std::vector<double> Sine(double hz, double seconds, int rate, double amplitude) {
    std::vector<double> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    return s;
}

}  // namespace

// The meter itself, on signals whose figures are known: BS.1770 reads a full-scale 1 kHz sine as
// -3.01 LUFS, and the spectrum puts a tone's energy in its own band.
TEST(ClipMeter, MeasuresKnownSignals) {
    for (int rate : {22050, 44100, 48000}) {
        EXPECT_NEAR(Loudness(Sine(1000.0, 2.0, rate, 1.0), rate), -3.01, 0.1) << rate;
        EXPECT_NEAR(Loudness(Sine(1000.0, 2.0, rate, 0.1), rate), -23.01, 0.1) << rate;
    }
    const std::vector<double> low = Sine(200.0, 0.5, kOutputRate, 0.5);
    EXPECT_LT(EnergyShare(low, kOutputRate, 500.0, 1e9), 0.01);
    const std::vector<double> mid = Sine(2000.0, 0.5, kOutputRate, 0.5);
    EXPECT_GT(EnergyShare(mid, kOutputRate, 1000.0, 3000.0), 0.99);
    std::vector<double> offset(kOutputRate, 0.05);
    EXPECT_NEAR(WorstDc(offset, kOutputRate, 1.0), 0.05, 1e-9);
    EXPECT_NEAR(WorstDc(low, kOutputRate, 1.0), 0.0, 1e-3);
    // Played an octave up, a tone doubles and halves its length; the volume scales it.
    std::vector<float> tone(22050);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(
            0.5 * std::sin(2.0 * std::numbers::pi * 300.0 * static_cast<double>(i) / 22050));
    const std::vector<double> up = AsPlayed(tone, 22050, 0.5f, 2.0f);
    EXPECT_NEAR(static_cast<double>(up.size()) / kOutputRate, 0.5, 1e-3);
    EXPECT_GT(EnergyShare(up, kOutputRate, 550.0, 650.0), 0.98);
    const Measure m = MeasureSignal(up, kOutputRate);
    EXPECT_NEAR(m.peakDb, 20.0 * std::log10(0.25), 0.2);
}

// Momentary loudness: a steady tone reads the same in every window; a burst shorter than a window
// is heard with the silence after it, a quarter of a window reading 6 dB under the same tone held;
// the median is the middle window's, however loud the loudest.
TEST(ClipMeter, MeasuresMomentaryLoudness) {
    for (int rate : {22050, 44100}) {
        const std::vector<double> steady = MomentaryLoudness(Sine(1000.0, 2.0, rate, 0.1), rate);
        ASSERT_EQ(steady.size(), 17u) << rate;  // windows from 0 s to 1.6 s
        for (double v : steady)
            EXPECT_NEAR(v, -23.01, 0.1) << rate;
        const std::vector<double> burst = MomentaryLoudness(Sine(1000.0, 0.1, rate, 0.1), rate);
        ASSERT_EQ(burst.size(), 1u) << rate;
        EXPECT_NEAR(burst[0], -23.01 - 6.02, 0.1) << rate;
    }
    std::vector<double> loudEnd = Sine(1000.0, 3.0, kOutputRate, 0.01);
    const std::vector<double> loud = Sine(1000.0, 0.5, kOutputRate, 1.0);
    std::copy(loud.begin(), loud.end(), loudEnd.end() - static_cast<std::ptrdiff_t>(loud.size()));
    const Measure m = MeasureSignal(loudEnd, kOutputRate);
    EXPECT_NEAR(m.momentaryMax, -3.01, 0.1);
    EXPECT_NEAR(m.momentaryMedian, -43.01, 0.1);
    EXPECT_DOUBLE_EQ(Median({3.0, -1.0, 7.0}), 3.0);
}

// Every clip as the game plays it, a row per play: peaks under -1 dBFS, no DC, nothing heard only as
// a hiss above 8 kHz or a whistle near the top of hearing.
TEST(ClipMeter, EveryPlayOfTheGameSitsInTheMix) {
    for (const Play& play : GamePlays()) {
        if (IsMusic(play.clip) && play.pitch != 1.0f)
            continue;
        SCOPED_TRACE(std::string(play.clip) + " (" + std::string(play.when) + ")");
        int rate = 0;
        const std::vector<double> heard = Heard(play, rate);
        const Measure m = MeasureSignal(heard, rate);
        EXPECT_LT(m.peakDb, -1.0);
        EXPECT_LT(m.worstDc / play.volume, 0.01);
        EXPECT_LT(m.above8k, 0.1);
        EXPECT_LT(EnergyShare(heard, rate, 16000.0, 1e9), 0.005);
    }
}

// The bounce plays hundreds of times a game: a phone speaker must play it, so at least a fifth of its
// energy lies above 500 Hz, much of it in the 1-3 kHz the speaker plays best, at both ends of its
// pitch range.
TEST(ClipMeter, TheBounceHasABodyAPhoneSpeakerPlays) {
    const SynthesizedClip& bounce = Clip("soccer-ball-bounce-grass");
    for (float pitch : {1.95f, 2.05f}) {
        const std::vector<double> heard = AsPlayed(bounce.samples, bounce.sampleRate, 1.0f, pitch);
        EXPECT_GE(EnergyShare(heard, kOutputRate, 500.0, 1e9), 0.2) << pitch;
        EXPECT_GE(EnergyShare(heard, kOutputRate, 1000.0, 3000.0), 0.1) << pitch;
    }
}

// The mix as a listener hears it: the pop of every smashed ring, at every pitch the streak gives it,
// and the bounce at both ends of its pitch range stand out of the music for their loudest moment,
// whichever track plays under them; and the fever loop takes over from the main track at its level.
TEST(ClipMeter, ThePopAndTheBounceStandOverTheMusic) {
    const auto median = [](const Play& play) {
        int rate = 0;
        const std::vector<double> heard = Heard(play, rate);
        return Median(MomentaryLoudness(heard, rate));
    };
    const double mainTrack = median(GamePlays()[kMainTrackPlay]);
    const double feverTrack = median(GamePlays()[kFeverTrackPlay]);
    EXPECT_NEAR(feverTrack, mainTrack, kTracksApartLu);
    const double music = std::max(mainTrack, feverTrack);

    const SynthesizedClip& pop = Clip("pop");
    const SynthesizedClip& bounce = Clip("soccer-ball-bounce-grass");
    struct Case {
        const SynthesizedClip& clip;
        float volume, pitch;
    };
    const Case cases[] = {{pop, 0.5f, 1.6f},
                          {pop, 0.5f, 2.3f},
                          {pop, 0.5f, 3.0f},
                          {bounce, 1.0f, 1.95f},
                          {bounce, 1.0f, 2.05f}};
    for (const Case& c : cases) {
        const std::vector<double> heard = AsPlayed(c.clip.samples, c.clip.sampleRate, c.volume, c.pitch);
        const std::vector<double> momentary = MomentaryLoudness(heard, kOutputRate);
        EXPECT_GE(*std::max_element(momentary.begin(), momentary.end()), music + kEffectOverMusicLu)
            << c.clip.name << " at pitch " << c.pitch;
    }
}

// The explosion ends the game: a phone speaker, which plays little below 300 Hz, must still play a
// good part of it.
TEST(ClipMeter, TheExplosionHasABodyAPhoneSpeakerPlays) {
    const SynthesizedClip& explosion = Clip("huge-explosion");
    const std::vector<double> heard = AsPlayed(explosion.samples, explosion.sampleRate, 1.0f, 1.0f);
    EXPECT_GE(EnergyShare(heard, kOutputRate, 300.0, 1e9), 0.3);
}
