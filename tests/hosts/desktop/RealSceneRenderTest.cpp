// The real scene, assembled from the content as the game ships it, drawn by the renderer through
// SDL's offscreen driver and checked through the renderer's read-back.

#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "platform/HeadlessAnalytics.h"
#include "platform/HeadlessAudioDevice.h"
#include "platform/HeadlessHaptics.h"
#include "platform/HeadlessLocalClock.h"
#include "platform/HeadlessNotifications.h"
#include "platform/HeadlessSystemBrowser.h"
#include "platform/InputState.h"
#include "platform/PreferenceStore.h"
#include "platform/Screen.h"
#include "platform/Storage.h"
#include "platform/ui/UIRect.h"
#include "render/gl/RenderTarget.h"
#include "render/gl/Renderer.h"
#include "scene/GameScene.h"
#include "scene/content/ContentLoader.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

class RealSceneRenderTest : public test::GlTest {
protected:
    RealSceneRenderTest() : GlTest(7) {}

    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        std::string error;
        renderer_ = Renderer::Create(world_.Logger());
        ASSERT_NE(renderer_, nullptr);

        world_.SetService<AudioDevice>(std::make_unique<HeadlessAudioDevice>(world_));
        world_.SetService<Analytics>(std::make_unique<HeadlessAnalytics>(world_));
        world_.SetService<Haptics>(std::make_unique<HeadlessHaptics>(world_));
        world_.SetService<Notifications>(std::make_unique<HeadlessNotifications>(world_));
        world_.SetService<SystemBrowser>(std::make_unique<HeadlessSystemBrowser>(world_));
        world_.SetService<LocalClock>(std::make_unique<HeadlessLocalClock>(world_));
        ASSERT_TRUE(world_.Service<Storage>().SetDataFolder(folder_.path));
        world_.Service<PreferenceStore>().Load();
        // A returning player: the privacy notice was accepted in an earlier run.
        world_.Service<PreferenceStore>().SetInt("AcceptedPrivacyPolicy", 1);
        world_.Service<Screen>().Set(kWidth, kHeight);

        ContentError contentError;
        auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), contentError);
        ASSERT_TRUE(content.has_value()) << contentError.Message();
        content_ = *content;
        auto scene = GameScene::Build(world_, content_, error);
        ASSERT_TRUE(scene.has_value()) << error;
        scene_ = *scene;
    }

    // Runs the game for a while, with a tap at the start so the play interface comes up.
    void Play(int frames) {
        InputState& input = world_.Service<InputState>();
        Vec2 centre{kWidth * 0.5f, kHeight * 0.6f};
        for (int f = 0; f < frames; ++f) {
            input.BeginFrame();
            if (f == 10)
                input.OnPointerDown(centre);
            if (f == 11)
                input.OnPointerUp(centre);
            world_.Step(1.0f / 60.0f);
        }
        ASSERT_TRUE(renderer_->RenderToPixels(world_, kWidth, kHeight, pixels_));
    }

    // Share of the pixels of row y from x0 to x1 within tolerance of c.
    double RowShare(int y, int x0, int x1, test::Rgb c, int tolerance) const {
        int hits = 0, total = 0;
        for (int x = x0; x < x1; ++x, ++total) {
            hits += test::Near(test::PixelAt(pixels_, kWidth, x, y), c, tolerance) ? 1 : 0;
        }
        return static_cast<double>(hits) / total;
    }

    std::unique_ptr<Renderer> renderer_;
    test::TempDir folder_;
    Content content_;
    GameScene scene_;
    std::vector<std::uint8_t> pixels_;
};

test::Rgb FromColor8(Color8 c) {
    return {c.r, c.g, c.b};
}

TEST_F(RealSceneRenderTest, TopAndBottomRowsShowTheFirstSchemesBackdrop) {
    Play(90);
    const ColorScheme& first = content_.schemes.front().scheme;
    // Flakes drift across the backdrop: most of the top row, not all of it, is plain gradient.
    EXPECT_GT(RowShare(0, 0, kWidth, FromColor8(first.BackgroundColors[0]), 6), 0.9);
    // The tower stands in the middle of the bottom row and the side strips tint its ends lightly.
    EXPECT_GT(RowShare(kHeight - 1, 0, kWidth, FromColor8(first.BackgroundColors[1]), 16), 0.45);
    EXPECT_GT(RowShare(kHeight - 1, kWidth / 6, kWidth / 4, FromColor8(first.BackgroundColors[1]), 6), 0.9);
}

TEST_F(RealSceneRenderTest, TheTowersColoursShowInTheMiddle) {
    Play(90);
    const ColorScheme& first = content_.schemes.front().scheme;
    test::Rgb top = FromColor8(first.RegularColors[0]);
    test::Rgb wall = FromColor8(first.RegularColors[1]);
    int middle = test::CountNear(pixels_, kWidth, kHeight / 4, kHeight * 3 / 4, top, 30) +
                 test::CountNear(pixels_, kWidth, kHeight / 4, kHeight * 3 / 4, wall, 30);
    EXPECT_GT(middle, kWidth * kHeight / 10);
    // Dark obstacle bits are there too, but far fewer.
    int dark = test::CountNear(pixels_, kWidth, kHeight / 4, kHeight * 3 / 4,
                               FromColor8(first.ObstacleColors[1]), 30);
    EXPECT_LT(dark, middle);
}

TEST_F(RealSceneRenderTest, ThePointsLabelIsDrawn) {
    Play(90);
    // The live game's canvas: the game template it was cloned from has one too, never shown.
    SceneNode* label = scene_.gameUi != nullptr ? scene_.gameUi->FindDescendant("PointsLabel") : nullptr;
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->ActiveInHierarchy());
    std::vector<std::uint8_t> with = pixels_;
    PixelRect box = label->GetComponent<UIRect>()->ScreenRect();
    label->SetActive(false);
    ASSERT_TRUE(renderer_->RenderToPixels(world_, kWidth, kHeight, pixels_));
    int changed = 0;
    for (int y = std::max(0, static_cast<int>(box.y)); y < std::min(kHeight, static_cast<int>(box.Bottom()));
         ++y) {
        for (int x = std::max(0, static_cast<int>(box.x));
             x < std::min(kWidth, static_cast<int>(box.Right())); ++x) {
            changed += test::Near(test::PixelAt(with, kWidth, x, y), test::PixelAt(pixels_, kWidth, x, y), 8)
                           ? 0
                           : 1;
        }
    }
    EXPECT_GT(changed, 100);
}

TEST_F(RealSceneRenderTest, TheSceneAtHalfItsScaleIsTheSamePictureWithTheTextAtFullSize) {
    Play(90);
    const std::vector<std::uint8_t> full = pixels_;
    RendererOptions options;
    options.sceneTarget = true;
    auto scaled = Renderer::Create(world_.Logger(), options);
    ASSERT_NE(scaled, nullptr);
    scaled->SetSceneScale(0.5f);
    RenderTarget target;
    ASSERT_TRUE(target.Create(kWidth, kHeight, 0));
    target.Bind();
    scaled->Render(world_, kWidth, kHeight);
    target.ReadBack(pixels_);
    // The same picture, only softer: the backdrop edge to edge, the tower where it stood.
    const ColorScheme& first = content_.schemes.front().scheme;
    EXPECT_GT(RowShare(0, 0, kWidth, FromColor8(first.BackgroundColors[0]), 8), 0.9);
    double difference = 0.0;
    for (std::size_t i = 0; i < full.size(); i += 4) {
        for (int c = 0; c < 3; ++c)
            difference += std::abs(static_cast<int>(full[i + c]) - static_cast<int>(pixels_[i + c]));
    }
    difference /= static_cast<double>(full.size() / 4 * 3);
    EXPECT_LT(difference, 8.0) << "mean difference per channel";
    // The points, drawn over the scene at the frame's own size, keep every pixel of their glyphs.
    SceneNode* label = scene_.gameUi->FindDescendant("PointsLabel");
    ASSERT_NE(label, nullptr);
    PixelRect box = label->GetComponent<UIRect>()->ScreenRect();
    int glyph = 0, kept = 0;
    for (int y = std::max(0, static_cast<int>(box.y)); y < std::min(kHeight, static_cast<int>(box.Bottom()));
         ++y) {
        for (int x = std::max(0, static_cast<int>(box.x));
             x < std::min(kWidth, static_cast<int>(box.Right())); ++x) {
            if (!test::Near(test::PixelAt(full, kWidth, x, y), {255, 255, 255}, 24))
                continue;
            ++glyph;
            kept += test::Near(test::PixelAt(pixels_, kWidth, x, y), {255, 255, 255}, 24) ? 1 : 0;
        }
    }
    ASSERT_GT(glyph, 30) << "the label is white text";
    EXPECT_GT(kept, glyph * 95 / 100);
}

TEST_F(RealSceneRenderTest, AWarmedRendererDrawsTheSameFrameAsOneThatWasNot) {
    Play(90);
    RendererOptions options;
    options.sceneTarget = true;
    auto cold = Renderer::Create(world_.Logger(), options);
    auto warmed = Renderer::Create(world_.Logger(), options);
    ASSERT_NE(cold, nullptr);
    ASSERT_NE(warmed, nullptr);
    RenderTarget target;
    ASSERT_TRUE(target.Create(kWidth, kHeight, 0));
    target.Bind();
    warmed->Warm(kWidth, kHeight);
    // Every part of the warm-up's frame was drawn, the triangle the tower's merged draw would cull
    // on the CPU included: the backdrop, the three kinds of shading, the sprites, the user interface
    // over the scene's picture.
    EXPECT_EQ(warmed->LastFrame().meshesDrawn, 4);
    EXPECT_EQ(warmed->LastFrame().drawCalls, 6);
    // The frame after it lands where the warm-up found the target bound, the same as a cold one's.
    std::vector<std::uint8_t> warm;
    warmed->Render(world_, kWidth, kHeight);
    target.ReadBack(warm);
    target.Bind();
    cold->Render(world_, kWidth, kHeight);
    target.ReadBack(pixels_);
    EXPECT_TRUE(warm == pixels_);
}

TEST_F(RealSceneRenderTest, AFrameOfTheGameStaysWithinTheDrawCallBudget) {
    Play(120);
    EXPECT_LE(renderer_->LastFrame().drawCalls, 60);
    EXPECT_GT(renderer_->LastFrame().meshesDrawn, 50);
}

TEST_F(RealSceneRenderTest, ThePostPassSmoothsTheEdgesAndLeavesFlatPixelsAsTheyAre) {
    Play(90);
    RendererOptions plain;
    plain.offscreenSamples = 0;
    RendererOptions smoothed = plain;
    smoothed.antialiasing = Antialiasing::PostPass;
    auto unsmoothed = Renderer::Create(world_.Logger(), plain);
    auto post = Renderer::Create(world_.Logger(), smoothed);
    ASSERT_NE(unsmoothed, nullptr);
    ASSERT_NE(post, nullptr);
    std::vector<std::uint8_t> before, after;
    ASSERT_TRUE(unsmoothed->RenderToPixels(world_, kWidth, kHeight, before));
    ASSERT_TRUE(post->RenderToPixels(world_, kWidth, kHeight, after));
    ASSERT_EQ(before.size(), after.size());
    // One more draw: the pass over the whole frame.
    EXPECT_EQ(post->LastFrame().drawCalls, unsmoothed->LastFrame().drawCalls + 1);
    int flat = 0, flatKept = 0, edge = 0, edgeChanged = 0;
    for (int y = 1; y + 1 < kHeight; ++y) {
        for (int x = 1; x + 1 < kWidth; ++x) {
            const test::Rgb centre = test::PixelAt(before, kWidth, x, y);
            bool same = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    same = same && test::Near(test::PixelAt(before, kWidth, x + dx, y + dy), centre, 2);
            const bool kept = test::Near(test::PixelAt(after, kWidth, x, y), centre, 0);
            if (same) {
                ++flat;
                flatKept += kept ? 1 : 0;
            } else {
                ++edge;
                edgeChanged += kept ? 0 : 1;
            }
        }
    }
    ASSERT_GT(flat, kWidth * kHeight / 2) << "the backdrop's gradient steps a level at a time";
    ASSERT_GT(edge, 500);
    // Far below the pass's threshold: such a pixel stays as it was (a few under the labels may not,
    // where the scene beneath the text had an edge).
    EXPECT_GT(flatKept, flat - flat / 200) << "of " << flat;
    EXPECT_GT(edgeChanged, edge / 10) << "the silhouettes are smoothed: " << edgeChanged << " of " << edge;
}

}  // namespace
}  // namespace tumbler
