// The world's images as layers of one array texture: a sprite looks as it would from a texture of its
// own (the user interface's quads still read one), whatever other images share the array with it
// (however large they make its layers, however many), and sprites of many images share one draw call;
// an image too large for a layer keeps its picture where it is drawn smaller than itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DesktopTestSupport.h"
#include "platform/Sprite.h"
#include "render/FrameDescription.h"
#include "render/gl/RenderTarget.h"
#include "render/gl/Renderer.h"

namespace tumbler {
namespace {

constexpr int kSize = 160;

// A picture with no two neighbouring texels alike and opaque to its edges, so that a texel read from
// the wrong place, or an edge clamped wrongly, shows.
std::shared_ptr<Sprite> Checker(int width, int height, std::uint8_t seed) {
    auto s = std::make_shared<Sprite>();
    s->width = width;
    s->height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto v = static_cast<std::uint8_t>(seed + x * 37 + y * 91 + ((x ^ y) & 1) * 120);
            s->pixels.push_back({v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v * 3),
                                 static_cast<std::uint8_t>(160 + (x + y) % 90)});
        }
    }
    return s;
}

Quad At(float x, float y, float w, float h, const std::shared_ptr<Sprite>& sprite) {
    Quad q;
    q.corners[0] = {{x, y, 0.0f}, {0.0f, 0.0f}};
    q.corners[1] = {{x + w, y, 0.0f}, {1.0f, 0.0f}};
    q.corners[2] = {{x + w, y + h, 0.0f}, {1.0f, 1.0f}};
    q.corners[3] = {{x, y + h, 0.0f}, {0.0f, 1.0f}};
    q.texture = {QuadTexture::Kind::Sprite, &sprite};
    return q;
}

class SpriteLayersTest : public test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        renderer_ = Renderer::Create(world_.Logger());
        ASSERT_NE(renderer_, nullptr);
        ASSERT_TRUE(target_.Create(kSize, kSize, 0));
        frame_.hasCamera = true;
        frame_.view.width = frame_.view.height = kSize;
        frame_.view.viewProjection = Mat4::Orthographic(0.0f, kSize, kSize, 0.0f, -1.0f, 1.0f);
        frame_.screenWidth = frame_.screenHeight = kSize;
    }

    std::vector<std::uint8_t> Draw() {
        target_.Bind();
        renderer_->Draw(frame_, Renderer::Composite::Direct);
        std::vector<std::uint8_t> pixels;
        target_.ReadBack(pixels);
        return pixels;
    }

    std::unique_ptr<Renderer> renderer_;
    RenderTarget target_;
    FrameDescription frame_;
};

// The largest difference of a channel between two pictures of the same size.
int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    return largest;
}

TEST_F(SpriteLayersTest, ASpriteLooksAsFromATextureOfItsOwnWhateverImagesShareTheArray) {
    struct Case {
        int width, height;
        int tolerance;  // a size that is no power of two scales its coordinates inexactly: a few steps
    };
    for (const Case c : {Case{32, 64, 0}, Case{24, 40, 4}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        renderer_ = Renderer::Create(world_.Logger());
        ASSERT_NE(renderer_, nullptr);
        auto sprite = Checker(c.width, c.height, 7);
        // Drawn larger than itself, a little smaller, far smaller (its smallest levels of detail) and
        // squeezed in one direction only.
        auto draw = [&](std::vector<Quad>& quads) {
            quads.push_back(At(4.0f, 4.0f, 90.0f, 150.0f, sprite));
            quads.push_back(At(100.0f, 4.0f, 17.0f, 29.0f, sprite));
            quads.push_back(At(100.0f, 40.0f, 3.0f, 5.0f, sprite));
            quads.push_back(At(120.0f, 40.0f, 36.0f, 3.0f, sprite));
            quads.push_back(At(100.0f, 60.0f, 1.5f, 40.0f, sprite));
        };
        // The user interface's quads read a texture of the sprite's own.
        frame_.worldQuads.clear();
        frame_.uiQuads.clear();
        draw(frame_.uiQuads);
        const std::vector<std::uint8_t> own = Draw();
        frame_.uiQuads.clear();
        draw(frame_.worldQuads);
        const std::vector<std::uint8_t> alone = Draw();
        const int alonesDraws = renderer_->LastFrame().drawCalls;

        // Twelve more images, one four times as wide as the array's first layers, all drawn off screen
        // before the sprite: the array grows wider and deeper and every layer is sent again.
        std::vector<std::shared_ptr<Sprite>> others;
        for (int i = 0; i < 12; ++i)
            others.push_back(
                Checker(i == 5 ? 256 : 8 + 9 * i, 16 + 5 * i, static_cast<std::uint8_t>(i * 19)));
        frame_.worldQuads.clear();
        for (const auto& other : others)
            frame_.worldQuads.push_back(At(-500.0f, -500.0f, 20.0f, 20.0f, other));
        draw(frame_.worldQuads);
        const std::vector<std::uint8_t> shared = Draw();

        EXPECT_LE(LargestDifference(own, alone), c.tolerance);
        EXPECT_LE(LargestDifference(own, shared), c.tolerance);
        // The sprite is there: its colours, not the clear colour, fill its large copy.
        int drawn = 0;
        for (int y = 10; y < 150; ++y)
            for (int x = 10; x < 90; ++x)
                drawn += test::Near(test::PixelAt(shared, kSize, x, y), {0, 0, 0}, 4) ? 0 : 1;
        EXPECT_GT(drawn, 80 * 140 * 9 / 10);
        // Thirteen images, one sampler: still one draw for the sprites.
        EXPECT_EQ(renderer_->LastFrame().drawCalls, alonesDraws);
    }
}

TEST_F(SpriteLayersTest, AnImageTooLargeForALayerIsKeptAtALevelThatFits) {
    // Drawn a tenth of its width, it reads levels the kept one still has: the picture is as before.
    auto large = Checker(1024, 48, 3);
    frame_.uiQuads.push_back(At(10.0f, 10.0f, 102.0f, 40.0f, large));
    const std::vector<std::uint8_t> own = Draw();
    frame_.uiQuads.clear();
    frame_.worldQuads.push_back(At(10.0f, 10.0f, 102.0f, 40.0f, large));
    const std::vector<std::uint8_t> layered = Draw();
    EXPECT_LE(LargestDifference(own, layered), 4);
    EXPECT_FALSE(test::Near(test::PixelAt(layered, kSize, 50, 30), {255, 255, 255}, 4)) << "not white";
}

}  // namespace
}  // namespace tumbler
