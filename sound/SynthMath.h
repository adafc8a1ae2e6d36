#pragma once
// The few transcendental functions the synthesiser needs, written out in plain arithmetic so that a
// clip comes out bit for bit the same whichever C library the platform links.

#include <bit>
#include <cstdint>

namespace tumbler::synth {

inline constexpr float kPi = 3.14159265358979f;

// floor() for |x| < 2^31, without the library call that baseline x86-64 makes of std::floor.
inline float Floor(float x) {
    const float t = static_cast<float>(static_cast<int>(x));
    return t > x ? t - 1.0f : t;
}

// sin(2π·turns) for any |turns| < 2^31; error below 1e-7.
inline float SinTurns(float turns) {
    float x = turns - Floor(turns);  // [0, 1)
    if (x >= 0.5f)
        x -= 1.0f;  // [-0.5, 0.5)
    // The sine is symmetric about ±1/4 turn, so the series only has to cover [-π/2, π/2].
    if (x > 0.25f) {
        x = 0.5f - x;
    } else if (x < -0.25f) {
        x = -0.5f - x;
    }
    const float y = x * (2.0f * kPi);
    const float y2 = y * y;
    return y * (1.0f +
                y2 * (-1.0f / 6.0f +
                      y2 * (1.0f / 120.0f +
                            y2 * (-1.0f / 5040.0f + y2 * (1.0f / 362880.0f + y2 * (-1.0f / 39916800.0f))))));
}

inline float CosTurns(float turns) {
    return SinTurns(turns + 0.25f);
}
// 2^x, relative error below 1e-7 over the float range; saturates instead of overflowing.
inline float Exp2(float x) {
    if (x < -126.0f)
        return 0.0f;
    if (x > 127.0f)
        x = 127.0f;
    const float whole = Floor(x);
    const float f = (x - whole) * 0.693147181f;  // e^f with f in [0, ln 2)
    const float poly =
        1.0f + f * (1.0f + f * (0.5f + f * (1.0f / 6.0f +
                                            f * (1.0f / 24.0f +
                                                 f * (1.0f / 120.0f +
                                                      f * (1.0f / 720.0f +
                                                           f * (1.0f / 5040.0f + f * (1.0f / 40320.0f))))))));
    const auto exponent = static_cast<std::uint32_t>(static_cast<int>(whole) + 127) << 23;
#if defined(__cpp_lib_bit_cast)
    return poly * std::bit_cast<float>(exponent);
#else
    // The web build's libc++ has no std::bit_cast; the compiler's builtin is the same cast.
    return poly * __builtin_bit_cast(float, exponent);
#endif
}

inline float Exp(float x) {
    return Exp2(x * 1.44269504f);
}
// tan(π·x) for x in [0, 0.5): the prewarped gain of a digital filter at x = cutoff / sample rate.
inline float TanPi(float x) {
    return SinTurns(0.5f * x) / CosTurns(0.5f * x);
}

inline float DbToGain(float db) {
    return Exp2(db * 0.166096405f);
}
inline float SemitonesToRatio(float semitones) {
    return Exp2(semitones * (1.0f / 12.0f));
}
// Equal temperament, A4 = note 69 = 440 Hz.
inline float NoteToHz(float note) {
    return 440.0f * SemitonesToRatio(note - 69.0f);
}

// A tanh-like saturation: linear near 0, reaching exactly ±1 at ±3 and staying there.
// Written without branches so that loops over whole buffers vectorise.
inline float SoftClip(float x) {
    x = x > 3.0f ? 3.0f : x;
    x = x < -3.0f ? -3.0f : x;
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// Per-sample factor of an exponential decay that falls to 1/e in `seconds`.
inline float DecayFactor(float seconds, float sampleRate) {
    return Exp(-1.0f / (seconds * sampleRate));
}
// Coefficient of a one-pole smoother with the given cutoff.
inline float OnePoleCoefficient(float hz, float sampleRate) {
    return 1.0f - Exp(-2.0f * kPi * hz / sampleRate);
}

}  // namespace tumbler::synth
