// Prints every clip as the game plays it (at its pitch and volume, the music at each zone's pitch):
// duration, peak, RMS, loudness, the mix, DC, band energies and the first and last samples, so the mix
// can be checked by anyone. `sound_table` alone prints the table; `sound_table CLIP` only that clip's
// rows (the mix is still measured against the main track).

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sound/ClipMeter.h"
#include "sound/SoundSynthesizer.h"

namespace {

using namespace tumbler;

struct Row {
    synth::Play play;
    synth::Measure m;
    double dc;
    float first, last;
};

Row MeasurePlay(const synth::Play& play, std::map<std::string, SynthesizedClip>& clips) {
    const std::string name(play.clip);
    auto found = clips.find(name);
    if (found == clips.end())
        found = clips.emplace(name, Synthesize(name)).first;
    const SynthesizedClip& clip = found->second;
    const std::vector<double> heard = synth::AsPlayed(clip.samples, clip.sampleRate, play.volume, play.pitch);
    Row row{play, synth::MeasureSignal(heard, synth::kOutputRate), 0.0, 0.0f, 0.0f};
    // The DC and the ends belong to the clip itself, whatever it is played at.
    const std::vector<double> own(clip.samples.begin(), clip.samples.end());
    row.dc = synth::WorstDc(own, clip.sampleRate, 1.0);
    row.first = clip.samples.empty() ? 0.0f : clip.samples.front();
    row.last = clip.samples.empty() ? 0.0f : clip.samples.back();
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    std::map<std::string, SynthesizedClip> clips;
    // The music everything is heard against: the main track as the first zone plays it.
    const synth::Play& reference = synth::GamePlays()[synth::kMainTrackPlay];
    std::vector<Row> rows;
    double music = 0.0;
    for (const synth::Play& play : synth::GamePlays()) {
        const bool isReference = &play == &reference;
        if (!only.empty() && play.clip != only && !isReference)
            continue;
        Row row = MeasurePlay(play, clips);
        if (isReference)
            music = row.m.momentaryMedian;
        if (only.empty() || play.clip == only)
            rows.push_back(row);
    }

    std::printf("%-34s %-22s %5s %5s %7s %6s %6s %6s %6s %6s %5s %5s %5s %5s %5s %6s %7s %7s %7s\n", "clip",
                "as played", "vol", "pitch", "dur s", "peak", "RMS", "LUFS", "M max", "M med", "mix", ">300",
                ">500", "1-3k", ">8k", "top Hz", "DC max", "first", "last");
    for (const Row& r : rows) {
        const synth::Measure& m = r.m;
        const bool isMusic = m.seconds > 10.0;
        const double mix = (isMusic ? m.momentaryMedian : m.momentaryMax) - music;
        std::printf(
            "%-34s %-22s %5.2f %5.2f %7.3f %6.1f %6.1f %6.1f %6.1f %6.1f %+5.1f %4.0f%% %4.0f%% %4.0f%% "
            "%4.1f%% "
            "%6.0f %7.4f %7.4f %7.4f\n",
            std::string(r.play.clip).c_str(), std::string(r.play.when).c_str(), r.play.volume, r.play.pitch,
            m.seconds, m.peakDb, m.rmsDb, m.lufs, m.momentaryMax, m.momentaryMedian, mix, 100 * m.above300,
            100 * m.above500, 100 * m.from1kTo3k, 100 * m.above8k, m.top, r.dc, r.first, r.last);
    }
    std::printf(
        "peak and RMS in dBFS; LUFS: K-weighted, gated integrated loudness (BS.1770) at %d Hz; M max, M med: "
        "the largest and the median momentary loudness (400 ms windows every 100 ms, LUFS); mix: LU over "
        "the main track's median momentary loudness in zone 1 (%.1f LUFS), an effect by its largest, a "
        "track by its median; shares of the energy as played; top: 99.9 %% of the energy lies below; DC "
        "max: the largest mean over 1 s (or the whole clip) of the clip's own samples; first, last: its "
        "first and last samples\n",
        synth::kOutputRate, music);
    return 0;
}
