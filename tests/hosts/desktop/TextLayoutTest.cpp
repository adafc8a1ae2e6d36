// Laying text out with the real glyph atlas, the one the build baked (it needs a GL context for its
// texture).

#include <gtest/gtest.h>

#include "platform/ui/TextLabel.h"
#include "render/GlyphAtlas.h"
#include "render/GlyphBake.h"
#include "render/TextLayout.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

namespace tumbler {
namespace {

// Each call of Lay replaces what layout_ holds, so a test that compares two texts keeps the first
// one's bounds, or a value copied from its glyph, before it lays out the second. Changes to label_
// last until the end of the test.
class TextLayoutTest : public test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the atlas would be loaded without a working context.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(atlas_.LoadCompiled(world_.Logger()));
        label_ = &world_.CreateNode("Label").AddComponent<TextLabel>();
        // The size test relies on this value: its tag asks for 80, twice as much.
        label_->fontSize = 40.0f;
    }
    // The default rectangle is 400 by 200 at the origin, which puts its middle at (200, 100) and
    // its far corner at (400, 200).
    PixelRect Lay(std::string_view text, PixelRect rect = {0.0f, 0.0f, 400.0f, 200.0f}) {
        label_->SetText(text);
        layout_.Layout(*label_, rect, Vec2::One(), atlas_);
        return layout_.Bounds();
    }

    GlyphAtlas atlas_;
    TextLayout layout_;
    TextLabel* label_ = nullptr;
};

TEST_F(TextLayoutTest, EveryVisibleCharacterGetsAGlyphAndSpacesNone) {
    Lay("12 34");
    EXPECT_EQ(layout_.Glyphs().size(), 4u);
}

TEST_F(TextLayoutTest, ACharacterTheAtlasLacksDrawsAsAQuestionMark) {
    PixelRect question = Lay("?");
    ASSERT_EQ(layout_.Glyphs().size(), 1u);
    const float questionU = layout_.Glyphs()[0].u0;
    // A sequence of two bytes, one of three and a single control byte must each give one glyph,
    // not one glyph for each byte.
    for (const char* text : {"\xC3\xA9", "\xE2\x82\xAC", "\x7F"}) {
        PixelRect b = Lay(text);
        ASSERT_EQ(layout_.Glyphs().size(), 1u) << text;
        EXPECT_FLOAT_EQ(b.width, question.width) << text;
        EXPECT_FLOAT_EQ(layout_.Glyphs()[0].u0, questionU) << text;
    }
}

TEST_F(TextLayoutTest, CentredTextSitsInTheMiddleOfItsRectangle) {
    label_->alignment = TextAlignment::Center;
    PixelRect b = Lay("88");
    EXPECT_NEAR(b.x + b.width * 0.5f, 200.0f, 1.0f);
    EXPECT_NEAR(b.y + b.height * 0.5f, 100.0f, 1.0f);
    label_->alignment = TextAlignment::TopLeft;
    b = Lay("88");
    EXPECT_NEAR(b.x, 0.0f, 0.01f);
    EXPECT_NEAR(b.y, 0.0f, 0.01f);
    label_->alignment = TextAlignment::BottomRight;
    b = Lay("88");
    EXPECT_NEAR(b.Right(), 400.0f, 0.01f);
    EXPECT_NEAR(b.Bottom(), 200.0f, 0.01f);
}

TEST_F(TextLayoutTest, ASizeTagMakesItsRunBigger) {
    PixelRect small = Lay("8");
    // The tag's number is a font size, not a factor: 80 against the label's 40 gives twice the
    // width and height.
    PixelRect big = Lay("<size=80>8</size>");
    EXPECT_NEAR(big.width, small.width * 2.0f, 0.5f);
    EXPECT_NEAR(big.height, small.height * 2.0f, 0.5f);
}

TEST_F(TextLayoutTest, AColourTagColoursOnlyItsRun) {
    label_->color = ColorF::White();
    Lay("a<color=#FF0000>b</color>c");
    ASSERT_EQ(layout_.Glyphs().size(), 3u);
    EXPECT_EQ(layout_.Glyphs()[0].color, ColorF::White());
    EXPECT_EQ(layout_.Glyphs()[1].color, ColorF::Red());
    EXPECT_EQ(layout_.Glyphs()[2].color, ColorF::White());
}

TEST_F(TextLayoutTest, LineFeedsStackLinesAndWordWrapBreaksAtSpaces) {
    PixelRect one = Lay("HOLD");
    PixelRect two = Lay("HOLD\nSMASH");
    EXPECT_GT(two.height, one.height * 1.8f);
    label_->wordWrap = true;
    PixelRect wrapped = Lay("HOLD TO SMASH THE TOWER", {0.0f, 0.0f, 200.0f, 400.0f});
    // At most 200 wide and over two and a half times the height of one line: the text was broken
    // more than once.
    EXPECT_LE(wrapped.width, 200.0f);
    EXPECT_GT(wrapped.height, one.height * 2.5f);
    label_->wordWrap = false;
    PixelRect unwrapped = Lay("HOLD TO SMASH THE TOWER", {0.0f, 0.0f, 200.0f, 400.0f});
    // Without wrapping, the same text runs past the same rectangle, so it was the wrapping that
    // kept it within 200.
    EXPECT_GT(unwrapped.width, 200.0f);
}

TEST_F(TextLayoutTest, AMissingFontFileIsReportedAndDrawsNothing) {
    test::LogCapture log(world_.Logger());
    GlyphBake bake;
    std::string error;
    EXPECT_FALSE(BakeGlyphs("/nonexistent/font.ttf", 32, 126, bake, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
    GlyphAtlas missing;
    EXPECT_FALSE(missing.Load(bake, world_.Logger()));
    EXPECT_FALSE(missing.Loaded());
    label_->SetText("88");
    layout_.Layout(*label_, {0, 0, 100, 100}, Vec2::One(), missing);
    EXPECT_TRUE(layout_.Glyphs().empty());
    // The one line comes from the atlas refusing the failed bake: BakeGlyphs is given no logger
    // and returns its reason in error, and laying out with the unloaded atlas adds nothing.
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace tumbler
