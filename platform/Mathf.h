#pragma once
// Scalar helpers shared by every layer; float throughout, as the game's numbers are single precision.

#include <algorithm>
#include <cmath>

namespace tumbler {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// NaN clamps to the lower bound, so a bad value can never leak out of a clamp.
inline float Clamp(float v, float lo, float hi) {
    return v > hi ? hi : (v > lo ? v : lo);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline int ClampInt(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}  // sign(0) is +1, as the game expects

// Wraps an angle in degrees into [0, 360).
inline float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    if (r >= 360.0f)
        r -= 360.0f;
    return r;
}

inline bool IsFinite(float v) {
    return std::isfinite(v);
}

}  // namespace tumbler
