// Every label keeps 4.5:1 (WCAG, in linear light) against its own dark rim wherever it can stand: the
// rim, drawn at the renderer's outline colour over whatever is behind (each scheme's backdrop, each
// top face lit or not, plain white), and the label's colour at its alpha over that rim. A scheme or an
// outline that lets a label sink into the backdrop fails here.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/UiGather.h"
#include "scene/content/ContentLoader.h"

namespace tumbler {
namespace {

double Linear(float c) {
    const double v = std::fmin(1.0, std::fmax(0.0, static_cast<double>(c)));
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(ColorF c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

ColorF Over(ColorF top, ColorF under) {
    auto mix = [&](float a, float b) { return a * top.a + b * (1.0f - top.a); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1.0f};
}

TEST(LabelContrast, EveryLabelColourStandsOffItsRimOnEveryBackdrop) {
    ContentError err;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), err);
    ASSERT_TRUE(content) << err.Message();
    std::vector<ColorF> behind{ColorF::White()};
    for (const auto& named : content->schemes) {
        for (const Color8& c : named.scheme.BackgroundColors)
            behind.push_back(c.ToFloat());
        behind.push_back(named.scheme.RegularColors[0].ToFloat());
        behind.push_back(named.scheme.RegularGlowColors[0].ToFloat());
    }
    // The labels' colours: white and its dimmer captions ("TOP", the notice, "OFF"), the zone banner,
    // and the gold of a new best.
    const ColorF labels[] = {ColorF::White(), ColorF(1, 1, 1, 0.95f), ColorF(1, 1, 1, 0.85f),
                             ColorF(1, 1, 1, 0.8f), ColorF(1.0f, 0.84f, 0.3f, 1.0f)};
    const ColorF outline = UiStyle{}.outlineColor;
    for (const ColorF& back : behind) {
        const ColorF rim = Over(outline, back);
        for (const ColorF& label : labels) {
            const ColorF face = Over(label, rim);
            const double a = Luminance(face), b = Luminance(rim);
            const double ratio = (std::fmax(a, b) + 0.05) / (std::fmin(a, b) + 0.05);
            EXPECT_GE(ratio, 4.5) << "label " << label.r << "," << label.g << "," << label.b << "," << label.a
                                  << " over " << back.r << "," << back.g << "," << back.b;
        }
    }
}

}  // namespace
}  // namespace tumbler
