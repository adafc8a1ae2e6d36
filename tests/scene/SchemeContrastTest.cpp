// Every colour scheme must keep the danger readable: an obstacle stands at least 4.5:1 (WCAG contrast,
// in linear light) against the regular bits beside it, on the top face and on the outer wall, unlit
// and at every strength of the top slice's glow, as seen and as a viewer with deuteranopia or
// protanopia sees it; and so do the bold obstacles of the settings in every scheme. The ball keeps 3:1
// against the top faces under it, its body alone 3:1 against the unlit ones, and a lit obstacle stays
// dark. A new scheme or glow palette that breaks it fails here.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "scene/content/ContentLoader.h"
#include "tower/LookSettings.h"

using namespace tumbler;

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Colour-vision deficiency in linear RGB at full severity (Machado, Oliveira and Fernandes, 2009).
constexpr Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kDeuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kProtanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};

double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Color8 c, const Matrix& vision) {
    const std::array<double, 3> rgb{Linear(c.r), Linear(c.g), Linear(c.b)};
    constexpr std::array<double, 3> weights{0.2126, 0.7152, 0.0722};
    double y = 0.0;
    for (int row = 0; row < 3; ++row) {
        double v = 0.0;
        for (int col = 0; col < 3; ++col)
            v += vision[row][col] * rgb[col];
        y += weights[row] * std::fmin(1.0, std::fmax(0.0, v));
    }
    return y;
}

double Contrast(Color8 a, Color8 b, const Matrix& vision) {
    const double la = Luminance(a, vision), lb = Luminance(b, vision);
    return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

// The glow's own per-channel blend of 8-bit colours, truncating as the bit does.
Color8 Glow(Color8 base, Color8 glow, float t) {
    auto ch = [t](std::uint8_t a, std::uint8_t b) {
        const float fa = static_cast<float>(a);
        return static_cast<std::uint8_t>(fa + (static_cast<float>(b) - fa) * t);
    };
    return {ch(base.r, glow.r), ch(base.g, glow.g), ch(base.b, glow.b)};
}

}  // namespace

TEST(SchemeContrast, ObstaclesStandOutFromRegularBitsLitOrNotForEveryVision) {
    ContentError err;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), err);
    ASSERT_TRUE(content) << err.Message();
    const struct {
        const char* name;
        const Matrix& matrix;
    } visions[] = {{"normal vision", kNormal}, {"deuteranopia", kDeuteranopia}, {"protanopia", kProtanopia}};
    const char* faces[] = {"top face", "outer wall"};

    std::vector<std::pair<std::string, ColorScheme>> looks;
    for (const auto& named : content->schemes) {
        looks.emplace_back(named.name, named.scheme);
        ColorScheme bold = named.scheme;
        bold.ObstacleColors = look::BoldObstacleColors();
        bold.ObstacleGlowColors = look::BoldObstacleGlowColors();
        looks.emplace_back(named.name + " with bold obstacles", bold);
    }
    for (const auto& [name, s] : looks) {
        for (int face = 0; face < 2; ++face) {
            // -1 stands for a slice below the top one, which shows its base colours; the top slice's
            // glow reaches from a quarter (out of range) to the whole glow colour (next to the ball).
            for (int step = -1; step <= 15; ++step) {
                const bool lit = step >= 0;
                const float t = 0.25f + 0.05f * static_cast<float>(step);
                const Color8 regular =
                    lit ? Glow(s.RegularColors[face], s.RegularGlowColors[face], t) : s.RegularColors[face];
                const Color8 obstacle = lit ? Glow(s.ObstacleColors[face], s.ObstacleGlowColors[face], t)
                                            : s.ObstacleColors[face];
                for (const auto& vision : visions) {
                    EXPECT_GE(Contrast(regular, obstacle, vision.matrix), 4.5)
                        << name << ", " << faces[face] << ", " << vision.name << ", "
                        << (lit ? "glow " + std::to_string(t) : std::string("unlit"));
                }
            }
        }
    }
}

// The ball reads against the regular top face it bounces on, lit by the glow or not (in fever the
// tower wears the whole glow colour): its body or the dark rim around it stands at least 3:1 against
// the face, for every vision.
TEST(SchemeContrast, TheBallsEdgeStandsOutFromTheTopFaceLitOrNotForEveryVision) {
    ContentError err;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), err);
    ASSERT_TRUE(content) << err.Message();
    auto to8 = [](ColorF c) {
        auto ch = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f));
        };
        return Color8{ch(c.r), ch(c.g), ch(c.b), 255};
    };
    const Color8 ball = to8(content->tuning.ballColor), rim = to8(content->tuning.ballRimColor);
    const struct {
        const char* name;
        const Matrix& matrix;
    } visions[] = {{"normal vision", kNormal}, {"deuteranopia", kDeuteranopia}, {"protanopia", kProtanopia}};
    for (const auto& named : content->schemes) {
        const ColorScheme& s = named.scheme;
        for (int step = -1; step <= 15; ++step) {
            const float t = 0.25f + 0.05f * static_cast<float>(step);
            const Color8 face =
                step >= 0 ? Glow(s.RegularColors[0], s.RegularGlowColors[0], t) : s.RegularColors[0];
            for (const auto& vision : visions) {
                const double edge =
                    std::fmax(Contrast(ball, face, vision.matrix), Contrast(rim, face, vision.matrix));
                EXPECT_GE(edge, 3.0) << named.name << ", " << vision.name << ", "
                                     << (step >= 0 ? "glow " + std::to_string(t) : std::string("unlit"));
            }
        }
    }
}

// The obstacle under the ball, lit by the top slice's glow, is the one that kills: it must still read
// as one of the dark ones. At every strength of the glow, in every scheme and with bold obstacles, each
// of its faces is at most twice as luminous as the same face unlit, and its top face at most twice as
// luminous as the unlit outer walls the eye sets it against on the slices below.
TEST(SchemeContrast, ALitObstacleStaysOfTheDarkFamily) {
    ContentError err;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), err);
    ASSERT_TRUE(content) << err.Message();
    std::vector<std::pair<std::string, ColorScheme>> looks;
    for (const auto& named : content->schemes) {
        looks.emplace_back(named.name, named.scheme);
        ColorScheme bold = named.scheme;
        bold.ObstacleColors = look::BoldObstacleColors();
        bold.ObstacleGlowColors = look::BoldObstacleGlowColors();
        looks.emplace_back(named.name + " with bold obstacles", bold);
    }
    const char* faces[] = {"top face", "outer wall", "inner wall"};
    for (const auto& [name, s] : looks) {
        for (int step = 0; step <= 15; ++step) {
            const float t = 0.25f + 0.05f * static_cast<float>(step);
            for (int face = 0; face < 3; ++face) {
                const double lit =
                    Luminance(Glow(s.ObstacleColors[face], s.ObstacleGlowColors[face], t), kNormal);
                EXPECT_LE(lit, 2.0 * Luminance(s.ObstacleColors[face], kNormal))
                    << name << ", " << faces[face] << ", glow " << t;
            }
            const double litTop = Luminance(Glow(s.ObstacleColors[0], s.ObstacleGlowColors[0], t), kNormal);
            EXPECT_LE(litTop, 2.0 * Luminance(s.ObstacleColors[1], kNormal))
                << name << ", lit top face against the unlit outer wall, glow " << t;
        }
    }
}

// The ball's body itself, not only its rim, stands at least 3:1 against the unlit top face it
// bounces on, in every scheme and for every vision.
TEST(SchemeContrast, TheBallsBodyStandsOutFromTheUnlitTopFace) {
    ContentError err;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), err);
    ASSERT_TRUE(content) << err.Message();
    const ColorF c = content->tuning.ballColor;
    auto ch = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f));
    };
    const Color8 ball{ch(c.r), ch(c.g), ch(c.b), 255};
    const struct {
        const char* name;
        const Matrix& matrix;
    } visions[] = {{"normal vision", kNormal}, {"deuteranopia", kDeuteranopia}, {"protanopia", kProtanopia}};
    for (const auto& named : content->schemes) {
        for (const auto& vision : visions)
            EXPECT_GE(Contrast(ball, named.scheme.RegularColors[0], vision.matrix), 3.0)
                << named.name << ", " << vision.name;
    }
}
