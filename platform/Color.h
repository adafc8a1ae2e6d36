/*
 * Defines a float colour for arithmetic and a byte colour for compact storage, with conversions
 * both ways. Float channels may leave 0..1 during sums and scaling; they are clamped only on the
 * way to bytes, in Color8::From.
 */
#pragma once
// Colours: float channels for blending, 8-bit channels for vertex data and colour schemes.

#include <cstdint>

#include "platform/Mathf.h"

namespace tumbler {

struct Color8;

struct ColorF {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr ColorF() = default;
    constexpr ColorF(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const ColorF&) const = default;

    // Alpha is added and scaled like the other channels, so the sum of two opaque colours has
    // alpha 2; WithAlpha sets it afresh.
    constexpr ColorF operator+(ColorF o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr ColorF operator*(float s) const { return {r * s, g * s, b * s, a * s}; }

    constexpr ColorF WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr ColorF White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr ColorF Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr ColorF Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr ColorF Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

// Since t is clamped, the result does not run past either colour: t of 1.5 gives the same as 1.
inline ColorF Lerp(ColorF a, ColorF b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct Color8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color8() = default;
    constexpr Color8(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color8&) const = default;

    // Clamp to 0..1, scale by 255 and truncate: the conversion the colour data is authored against.
    static Color8 From(ColorF c) {
        // Truncation turns 0.5 into 127, and only 1 or more reaches 255.
        auto ch = [](float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f); };
        return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
    }
    // 127 comes back as about 0.498, so a float colour sent through bytes can change slightly.
    constexpr ColorF ToFloat() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

}  // namespace tumbler
