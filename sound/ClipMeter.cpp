/*
 * Plays a clip the way a game event would and measures what comes out. AsPlayed resamples the clip
 * to the output rate at the event's volume and pitch; MeasureSignal then takes that signal and
 * derives level, offset, loudness and spectral shares from it. Loudness figures go through
 * K-weighting and block averages, spectral ones through windowed FFT frames summed into one power
 * spectrum. The functions keep no state between calls, and silence is reported as a very low
 * finite level instead of minus infinity.
 */
#include "sound/ClipMeter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace tumbler::synth {

namespace {

constexpr std::array<Play, 15> kPlays{{
    {"pop", 0.5f, 1.6f, "first cleared slice"},
    {"pop", 0.5f, 2.3f, "a streak of 10"},
    {"pop", 0.5f, 3.0f, "fever start"},
    {"soccer-ball-bounce-grass", 1.0f, 2.0f, "every bounce"},
    {"metal-car-trunk-hit", 0.5f, 2.0f, "bounce on an obstacle"},
    {"metal-car-trunk-hit", 1.0f, 0.8f, "fatal hit"},
    {"huge-explosion", 1.0f, 1.0f, "game over"},
    {"slow-air-swoosh", 1.0f, 1.0f, "new game"},
    {"slow-air-swoosh", 0.5f, 5.0f, "continue"},
    {"analog-game-collecting-bonus", 1.0f, 2.0f, "new zone"},
    {"fireball-pass", 1.0f, 1.0f, "fever on"},
    {"Groovy-Dubstep-Music", 0.25f, 1.0f, "zone 1"},
    {"Groovy-Dubstep-Music", 0.25f, 1.1f, "zone 2"},
    {"Groovy-Dubstep-Music", 0.25f, 1.2f, "zone 3"},
    {"Modern-Digital-Dubstep-15-Sec-Mix", 0.5f, 1.0f, "fever"},
}};

// The named indices must stay in step with the table: moving or inserting a row above them stops
// the build here. The pitch is checked too because the main track's clip stands in three rows, and
// only the one at pitch 1 is meant.
static_assert(kPlays[kMainTrackPlay].clip == "Groovy-Dubstep-Music" && kPlays[kMainTrackPlay].pitch == 1.0f);
static_assert(kPlays[kFeverTrackPlay].clip == "Modern-Digital-Dubstep-15-Sec-Mix");

constexpr double kPi = std::numbers::pi;

// At x = 0 the quotient would be 0/0, so its limit 1 is returned; AsPlayed hits this whenever an
// output sample falls exactly on a source sample.
double Sinc(double x) {
    return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
}

// A biquad in direct form I.
struct Biquad {
    // Coefficients are already divided by a0. They come first so that Shelf and HighPass can fill
    // them by aggregate initialization and leave the history at zero.
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The order matters: each older value is taken over before the newer one overwrites it.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The two stages of BS.1770's K-weighting, designed for any rate from their analogue prototypes;
// at 48 kHz they are the standard's own coefficients.
Biquad Shelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent prewarps the corner, so the bilinear transform puts it at f0 whatever the rate.
    const double k = std::tan(kPi * f0 / rate);
    // vh is the gain reached at the top of the band, about 1.58 for 4 dB; at 0 Hz the filter's
    // gain is exactly 1.
    const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}
Biquad HighPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 sums to zero, so a constant offset adds nothing to loudness once the
    // filter has settled.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// In-place forward radix-2 transform without scaling. The size must be a power of two, since both
// the reordering and the doubling of len rely on it.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Bit-reversal order: j counts with its bits mirrored, so for n = 8 it runs 4, 2, 6, 1 and so
    // on. Swapping only when i < j exchanges each pair once; a second swap would undo the first.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * kPi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// The power spectrum summed over sine-windowed frames, half overlapping and starting half a frame
// before the signal: the squared windows add up to one everywhere, so a transient at the very start
// counts as much as any other sample. Bin k is k x rate / N.
constexpr std::size_t kFrame = 4096;
std::vector<double> PowerSpectrum(std::span<const double> signal) {
    std::vector<double> power(kFrame / 2 + 1, 0.0);
    std::vector<std::complex<double>> frame(kFrame);
    const auto size = static_cast<std::ptrdiff_t>(signal.size());
    // The first frame starts at -2048, so sample 0 lies in two frames like the rest; positions
    // outside the signal read as zero.
    for (std::ptrdiff_t start = -static_cast<std::ptrdiff_t>(kFrame / 2); start < size; start += kFrame / 2) {
        for (std::size_t i = 0; i < kFrame; ++i) {
            const std::ptrdiff_t at = start + static_cast<std::ptrdiff_t>(i);
            const double x = at >= 0 && at < size ? signal[static_cast<std::size_t>(at)] : 0.0;
            // Assigning a real number also clears the imaginary part, which still holds the
            // previous frame's transform.
            frame[i] = x * std::sin(kPi * (static_cast<double>(i) + 0.5) / kFrame);
        }
        Fft(frame);
        for (std::size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm(frame[k]);
    }
    return power;
}

// The fraction of the energy in [lowHz, highHz). Bin 0 is left out so that an offset does not
// dilute the shares, and being a ratio, the result needs no scaling of the spectrum. Silence gives
// 0.
double Share(const std::vector<double>& power, int rate, double lowHz, double highHz) {
    double total = 0.0, band = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = static_cast<double>(k) * rate / kFrame;
        total += power[k];
        if (hz >= lowHz && hz < highHz)
            band += power[k];
    }
    return total > 0.0 ? band / total : 0.0;
}

// For amplitudes, not powers: 0.5 gives about -6 dB. Zero maps to the -200 floor.
double Db(double x) {
    return x > 0.0 ? 20.0 * std::log10(x) : -200.0;
}

// The K-weighted signal, squared.
std::vector<double> KWeightedSquares(std::span<const double> signal, int rate) {
    // Fresh filters for each call, so no signal hears the tail of another.
    Biquad shelf = Shelf(rate), high = HighPass(rate);
    std::vector<double> squared(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const double y = high.Run(shelf.Run(signal[i]));
        squared[i] = y * y;
    }
    return squared;
}

double Lufs(double meanSquare) {
    // The -0.691 offset is BS.1770's, cancelling the K-weighting's gain near 1 kHz. The clamp
    // keeps the logarithm finite on digital silence.
    return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-30));
}

}  // namespace

std::span<const Play> GamePlays() {
    // The span views a constant table of static storage, so callers may keep it.
    return kPlays;
}

// Windowed-sinc resampling, with a Blackman window over 16 zero crossings to each side. Pitch and
// rate must be positive, as the step divides the length.
std::vector<double> AsPlayed(std::span<const float> samples, int rate, float volume, float pitch) {
    const double step = static_cast<double>(pitch) * rate / kOutputRate;  // source samples per output sample
    // Speeding up would fold high frequencies back, so the filter narrows with the step: at step 2
    // the cutoff is 0.5, half becomes 32 source samples, and the output is half as long.
    const double cutoff = std::min(1.0, 1.0 / step);                      // of the source's Nyquist
    constexpr double kZeros = 16.0;
    const double half = kZeros / cutoff;
    const auto count = static_cast<std::size_t>(static_cast<double>(samples.size()) / step);
    std::vector<double> out(count);
    const auto n = static_cast<std::ptrdiff_t>(samples.size());
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i) * step;
        const auto from = std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(std::ceil(x - half)));
        const auto to = std::min<std::ptrdiff_t>(n - 1, static_cast<std::ptrdiff_t>(std::floor(x + half)));
        double sum = 0.0;
        for (std::ptrdiff_t k = from; k <= to; ++k) {
            const double t = static_cast<double>(k) - x;
            const double w = 0.42 + 0.5 * std::cos(kPi * t / half) + 0.08 * std::cos(2.0 * kPi * t / half);
            // Multiplying by cutoff keeps the level unchanged when the kernel widens.
            sum += samples[static_cast<std::size_t>(k)] * cutoff * Sinc(cutoff * t) * w;
        }
        out[i] = sum * volume;
    }
    return out;
}

double Loudness(std::span<const double> signal, int rate) {
    if (signal.empty())
        return -200.0;
    const std::vector<double> squared = KWeightedSquares(signal, rate);
    // A signal shorter than 0.4 s becomes a single block of its own length, so a short effect is
    // not averaged with silence. At 48 kHz a full block is 19200 samples and the hop 4800.
    const auto block = std::min(signal.size(), static_cast<std::size_t>(0.4 * rate));
    const auto hop = std::max<std::size_t>(1, block / 4);
    std::vector<double> z;
    for (std::size_t start = 0; start + block <= signal.size(); start += hop) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + block; ++i)
            sum += squared[i];
        z.push_back(sum / static_cast<double>(block));
    }
    // Averages the energies of the blocks above the threshold, not their decibel values; -200
    // means that no block passed.
    const auto gated = [&](double threshold) {
        double sum = 0.0;
        std::size_t n = 0;
        for (double v : z) {
            if (Lufs(v) > threshold)
                sum += v, ++n;
        }
        return n > 0 ? -0.691 + 10.0 * std::log10(sum / static_cast<double>(n)) : -200.0;
    };
    // Two gates: blocks at or below -70 are dropped, then those not above the remaining mean less
    // 10. With a first result of -20, the second pass keeps blocks above -30.
    const double absolute = gated(-70.0);
    return absolute <= -200.0 ? absolute : gated(absolute - 10.0);
}

std::vector<double> MomentaryLoudness(std::span<const double> signal, int rate) {
    if (signal.empty())
        return {};
    const std::vector<double> squared = KWeightedSquares(signal, rate);
    const auto block = std::max<std::size_t>(1, static_cast<std::size_t>(0.4 * rate));
    const auto hop = std::max<std::size_t>(1, static_cast<std::size_t>(0.1 * rate));
    std::vector<double> out;
    // The first block is taken even when the signal is shorter than it, so a non-empty signal
    // yields at least one value.
    for (std::size_t start = 0; start == 0 || start + block <= signal.size(); start += hop) {
        double sum = 0.0;
        for (std::size_t i = start; i < std::min(start + block, signal.size()); ++i)
            sum += squared[i];
        // Dividing by the full block counts the missing part as silence, unlike Loudness: a steady
        // 0.1 s sound reads about 6 dB lower than it would over a full block.
        out.push_back(Lufs(sum / static_cast<double>(block)));
    }
    return out;
}

// Taken by value because nth_element reorders it. For an even count this is the upper of the two
// middle values: the third smallest of four.
double Median(std::vector<double> values) {
    if (values.empty())
        return -200.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double EnergyShare(std::span<const double> signal, int rate, double lowHz, double highHz) {
    return Share(PowerSpectrum(signal), rate, lowHz, highHz);
}

double WorstDc(std::span<const double> signal, int rate, double seconds) {
    // Clamped to the signal, so a short clip is judged as one window; an empty one gives a window
    // of 0, which the loop condition turns away.
    const auto window =
        std::min(signal.size(), std::max<std::size_t>(1, static_cast<std::size_t>(seconds * rate)));
    double worst = 0.0;
    for (std::size_t start = 0; start + window <= signal.size() && window > 0;
         start += std::max<std::size_t>(1, window / 2)) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i)
            sum += signal[i];
        // The magnitude is compared window by window, so offsets of opposite sign in different
        // places cannot cancel as they do in the whole-signal mean.
        worst = std::max(worst, std::fabs(sum / static_cast<double>(window)));
    }
    return worst;
}

Measure MeasureSignal(std::span<const double> signal, int rate) {
    Measure m;
    if (signal.empty())
        return m;
    m.seconds = static_cast<double>(signal.size()) / rate;
    double peak = 0.0, sum = 0.0, squares = 0.0;
    for (double x : signal) {
        peak = std::max(peak, std::fabs(x));
        sum += x;
        squares += x * x;
    }
    const auto n = static_cast<double>(signal.size());
    m.peakDb = Db(peak);
    m.rmsDb = Db(std::sqrt(squares / n));
    m.dc = sum / n;
    m.worstDc = WorstDc(signal, rate, 1.0);
    m.lufs = Loudness(signal, rate);
    const std::vector<double> momentary = MomentaryLoudness(signal, rate);
    // Dereferencing is valid because the signal is not empty here, which guarantees a momentary
    // value.
    m.momentaryMax = *std::max_element(momentary.begin(), momentary.end());
    m.momentaryMedian = Median(momentary);
    const std::vector<double> power = PowerSpectrum(signal);
    // The 1e9 limit lies beyond any bin and so means no upper bound.
    m.above300 = Share(power, rate, 300.0, 1e9);
    m.above500 = Share(power, rate, 500.0, 1e9);
    m.from1kTo3k = Share(power, rate, 1000.0, 3000.0);
    m.above8k = Share(power, rate, 8000.0, 1e9);
    double total = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k)
        total += power[k];
    double below = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        below += power[k];
        // top is the frequency below which 99.9 % of the energy lies, to the nearest bin: about
        // 11.7 Hz apart at 48 kHz.
        if (below >= 0.999 * total) {
            m.top = static_cast<double>(k) * rate / kFrame;
            break;
        }
    }
    return m;
}

}  // namespace tumbler::synth
