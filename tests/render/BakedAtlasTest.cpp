// The glyph atlas the build bakes and compiles in: it is the font's, byte for byte, and its stored
// form comes back unchanged.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/BakedAtlas.h"
#include "render/GlyphBake.h"

namespace tumbler {
namespace {

// Decodes the atlas compiled into the program, bakes TUMBLER_DEFAULT_FONT again and compares the
// two field by field. A change to the font or to the baking that alters the result fails here
// until the compiled atlas is made anew.
TEST(BakedAtlasTest, TheCompiledAtlasIsTheFontsPrintableAsciiBakedAfresh) {
    GlyphBake compiled;
    DecodeAtlas(CompiledAtlas(), compiled);
    GlyphBake fresh;
    std::string error;
    ASSERT_TRUE(BakeGlyphs(TUMBLER_DEFAULT_FONT, 32, 126, fresh, error)) << error;
    EXPECT_EQ(compiled.first, 32u);
    // Codes 32 to 126 inclusive make 126 - 32 + 1 = 95 glyphs. A wrong count has to stop the test,
    // since the loops below index compiled.glyphs.
    ASSERT_EQ(compiled.glyphs.size(), 95u);
    EXPECT_EQ(compiled.width, fresh.width);
    EXPECT_EQ(compiled.height, fresh.height);
    EXPECT_TRUE(compiled.pixels == fresh.pixels) << "the atlas's distances differ from the font's";
    for (std::size_t i = 0; i < fresh.glyphs.size(); ++i) {
        const GlyphAtlas::Glyph &a = compiled.glyphs[i], &b = fresh.glyphs[i];
        EXPECT_EQ(a.visible, b.visible) << i;
        EXPECT_FLOAT_EQ(a.u0, b.u0) << i;
        EXPECT_FLOAT_EQ(a.v1, b.v1) << i;
        EXPECT_FLOAT_EQ(a.left, b.left) << i;
        EXPECT_FLOAT_EQ(a.bottom, b.bottom) << i;
        EXPECT_FLOAT_EQ(a.advance, b.advance) << i;
    }
    ASSERT_EQ(compiled.kerning.size(), fresh.kerning.size());
    EXPECT_FALSE(fresh.kerning.empty()) << "the face kerns some pairs (T and o, for one)";
    EXPECT_FLOAT_EQ(compiled.lineHeight, fresh.lineHeight);
    // Every printable character but the space has a visible glyph.
    for (std::size_t i = 1; i < compiled.glyphs.size(); ++i)
        EXPECT_TRUE(compiled.glyphs[i].visible) << static_cast<char>(32 + i);
    EXPECT_FALSE(compiled.glyphs[0].visible);
}

TEST(BakedAtlasTest, TheStoredResidualsGiveBackEveryPicture) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<unsigned char> pixels;
    };
    // The ramp's second row jumps from 250 to 5, a step of -245 that one byte can hold only modulo
    // 256, as 11.
    std::vector<Case> cases = {
        {"one pixel", 1, 1, {200}},
        {"a row", 5, 1, {0, 255, 0, 255, 128}},
        {"a column", 1, 4, {255, 0, 7, 250}},
        {"a sharp corner", 3, 3, {255, 255, 255, 255, 0, 0, 255, 0, 0}},
        {"a ramp and a wrap", 4, 2, {10, 20, 30, 40, 250, 5, 250, 5}},
    };
    std::vector<unsigned char> noise(37 * 11);
    // The fixed seed gives the same noise on each run. The unsigned product wraps modulo 2^32, and
    // the top byte is kept because the low bits of such a generator repeat after short periods.
    std::uint32_t state = 12345;
    for (unsigned char& p : noise) {
        state = state * 1664525u + 1013904223u;
        p = static_cast<unsigned char>(state >> 24);
    }
    cases.push_back({"noise", 37, 11, noise});
    for (const Case& c : cases) {
        std::vector<unsigned char> residuals(c.pixels.size()), back(c.pixels.size());
        PredictResiduals(c.pixels.data(), c.width, c.height, residuals.data());
        RestorePixels(residuals.data(), c.width, c.height, back.data());
        EXPECT_EQ(back, c.pixels) << c.what;
    }
    // A smooth field leaves residuals near zero, which is what makes the atlas small to download.
    std::vector<unsigned char> ramp(16 * 16), residuals(ramp.size());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ramp[y * 16 + x] = static_cast<unsigned char>(100 + 3 * x + 2 * y);
    PredictResiduals(ramp.data(), 16, 16, residuals.data());
    int nonzero = 0;
    // Row 0 and column 0 are left out because they lack a neighbour above or to the left.
    // Elsewhere three neighbours fix the value of a plane: at (1, 1), 103 + 102 - 100 = 105, so
    // the residual can be exactly 0.
    for (int y = 1; y < 16; ++y)
        for (int x = 1; x < 16; ++x)
            nonzero += residuals[y * 16 + x] != 0;
    EXPECT_EQ(nonzero, 0);
}

TEST(BakedAtlasTest, AFontThatIsNoFontIsRefusedWithItsName) {
    GlyphBake bake;
    std::string error;
    // On Linux this path opens and reads but holds plain text, so the refusal tests the font check
    // and not a missing file.
    EXPECT_FALSE(BakeGlyphs("/proc/self/status", 32, 126, bake, error));
    EXPECT_NE(error.find("is not a TrueType font"), std::string::npos) << error;
}

}  // namespace
}  // namespace tumbler
