#pragma once
// Measures a clip as the game plays it: resampled at its pitch to the output rate, scaled by its
// volume. What the tool `sound_table` prints and what the tests of the mix check. Not on any path
// the game runs; doubles throughout, since none of it has to match bit for bit anywhere.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace tumbler::synth {

// The rate every measurement is made at, as a sound device mixes.
inline constexpr int kOutputRate = 44100;
// The mix is judged by short-term loudness, as a listener hears an effect over the music: the
// loudest moment of an effect the game must be heard by stands this far over the music's median
// moment, and the two tracks sit this close to each other.
inline constexpr double kEffectOverMusicLu = 3.0;
inline constexpr double kTracksApartLu = 1.5;

// One way the game plays a clip: the volume and pitch it asks for (a range's middle), and when.
struct Play {
    std::string_view clip;
    float volume, pitch;
    std::string_view when;
};
// Every play of the game, effects and music.
std::span<const Play> GamePlays();
// Which of them are the music as the first zone and the fever play it.
inline constexpr std::size_t kMainTrackPlay = 11;
inline constexpr std::size_t kFeverTrackPlay = 14;

// The clip at `pitch` (2 = twice as fast, an octave up) and `volume`, band-limited and resampled
// from `rate` to kOutputRate with a windowed sinc, as a good resampler plays it.
std::vector<double> AsPlayed(std::span<const float> samples, int rate, float volume, float pitch);

struct Measure {
    double seconds = 0.0;
    double peakDb = -200.0;  // dBFS
    double rmsDb = -200.0;   // over the whole clip
    // K-weighted and gated as ITU-R BS.1770 integrates a programme (400 ms blocks, 75 % overlap,
    // absolute gate at -70, relative at -10); a clip shorter than a block is one block of its own
    // length, so a short effect is measured while it sounds rather than diluted by silence.
    double lufs = -200.0;
    // BS.1770's momentary loudness (LUFS): the largest and the median of MomentaryLoudness.
    double momentaryMax = -200.0, momentaryMedian = -200.0;
    // Shares of the energy (the averaged spectrum, DC left out).
    double above300 = 0.0, above500 = 0.0, from1kTo3k = 0.0, above8k = 0.0;
    // The frequency below which 99.9 % of the energy lies.
    double top = 0.0;
    // The largest mean over 1 s windows (the whole clip if shorter), and the whole clip's mean.
    double worstDc = 0.0, dc = 0.0;
};
Measure MeasureSignal(std::span<const double> signal, int rate);

double Loudness(std::span<const double> signal, int rate);
// BS.1770's momentary loudness (LUFS): the K-weighted mean square of 400 ms windows every 100 ms.
// A clip shorter than a window is one window, its sound and the silence after it, as a listener hears
// an effect played once.
std::vector<double> MomentaryLoudness(std::span<const double> signal, int rate);
double Median(std::vector<double> values);
// The share of energy between lowHz and highHz.
double EnergyShare(std::span<const double> signal, int rate, double lowHz, double highHz);
// The largest magnitude of a mean over windows of `seconds`, hopping by half a window.
double WorstDc(std::span<const double> signal, int rate, double seconds);

}  // namespace tumbler::synth
