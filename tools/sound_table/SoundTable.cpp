// Prints every clip as the game plays it (at its pitch and volume, the music at each zone's pitch):
// duration, peak, RMS, loudness, DC, band energies and the first and last samples, so the mix can be
// checked by anyone. `sound_table` alone prints the table; `sound_table CLIP` only that clip's rows.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sound/ClipMeter.h"
#include "sound/SoundSynthesizer.h"

int main(int argc, char** argv) {
    using namespace tumbler;
    const std::string only = argc > 1 ? argv[1] : "";
    std::map<std::string, SynthesizedClip> clips;
    std::printf("%-34s %-22s %6s %5s %7s %6s %6s %5s %5s %5s %6s %7s %7s %7s %7s\n", "clip", "as played",
                "vol", "pitch", "dur s", "peak", "RMS", "LUFS", ">500", "1-3k", ">8k", "top Hz", "DC max",
                "first", "last");
    for (const synth::Play& play : synth::GamePlays()) {
        const std::string name(play.clip);
        if (!only.empty() && name != only)
            continue;
        auto found = clips.find(name);
        if (found == clips.end())
            found = clips.emplace(name, Synthesize(name)).first;
        const SynthesizedClip& clip = found->second;
        const std::vector<double> heard =
            synth::AsPlayed(clip.samples, clip.sampleRate, play.volume, play.pitch);
        const synth::Measure m = synth::MeasureSignal(heard, synth::kOutputRate);
        // The DC and the ends belong to the clip itself, whatever it is played at.
        const std::vector<double> own(clip.samples.begin(), clip.samples.end());
        const double dc = synth::WorstDc(own, clip.sampleRate, 1.0);
        const float first = clip.samples.empty() ? 0.0f : clip.samples.front();
        const float last = clip.samples.empty() ? 0.0f : clip.samples.back();
        std::printf(
            "%-34s %-22s %6.2f %5.2f %7.3f %6.1f %6.1f %5.1f %4.0f%% %4.0f%% %5.1f%% %7.0f %7.4f %7.4f "
            "%7.4f\n",
            name.c_str(), std::string(play.when).c_str(), play.volume, play.pitch, m.seconds, m.peakDb,
            m.rmsDb, m.lufs, 100 * m.above500, 100 * m.from1kTo3k, 100 * m.above8k, m.top, dc, first, last);
    }
    std::printf(
        "peak and RMS in dBFS; LUFS: K-weighted, gated integrated loudness (BS.1770) at %d Hz; shares of "
        "the energy as played; top: 99.9 %% of the energy lies below; DC max: the largest mean over 1 s (or "
        "the whole clip) of "
        "the clip's own samples; first, last: its first and last samples\n",
        synth::kOutputRate);
    return 0;
}
