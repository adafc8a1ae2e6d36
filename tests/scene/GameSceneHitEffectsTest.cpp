// The game's moments shown on the real scene: the points punch at every cleared slice, a flash on the
// fatal hit, and at a new zone a flash that covers the colours' cut with the zone's banner. Reduced
// motion keeps the banner and the punch and leaves out the full-screen flashes.

#include "platform/SpriteDisplay.h"
#include "platform/ui/Image.h"
#include "scene/BallTrail.h"
#include "scene/HitEffects.h"
#include "support/GameSceneWorld.h"
#include "tower/LookSettings.h"

namespace tumbler::test {
namespace {

HitEffects& Effects(GameSceneWorld& w) {
    SceneNode* canvas = w.game->Node().FindDescendant("GameCanvas");
    EXPECT_NE(canvas, nullptr);
    return *canvas->GetComponent<HitEffects>();
}

SceneNode& Named(GameSceneWorld& w, std::string_view name) {
    SceneNode* n = w.game->Node().FindDescendant(name);
    EXPECT_NE(n, nullptr) << name;
    return *n;
}

float FlashAlpha(GameSceneWorld& w) {
    SceneNode& flash = Named(w, "Flash");
    return flash.ActiveSelf() ? flash.GetComponent<Image>()->color.a : 0.0f;
}

TEST(GameSceneHitEffects, EveryClearedSliceFlicksThePointsUpAndTheyEaseBack) {
    GameSceneWorld w;
    ASSERT_TRUE(w.Ready());
    w.Frame();
    w.RetypeTower(0);
    ASSERT_TRUE(w.UntilRising());
    w.Press();
    ASSERT_TRUE(w.FramesUntil([&] { return w.game->Points() == 1; }, 120));
    w.Release();
    SceneNode& points = Named(w, "PointsLabel");
    w.Frame();
    EXPECT_GT(points.LocalScale().x, 1.1f);
    EXPECT_LE(points.LocalScale().x, HitEffects::kPunchScale);
    w.Seconds(HitEffects::kPunchSeconds + 0.05f);
    EXPECT_EQ(w.game->Points(), 1);
    EXPECT_FLOAT_EQ(points.LocalScale().x, 1.0f);
}

TEST(GameSceneHitEffects, TheFatalHitFlashesBrieflyUnlessMotionIsReduced) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        GameSceneWorld w;
        ASSERT_TRUE(w.Ready());
        look::Set(w.world, look::kReducedMotion, reduced);
        w.Frame();
        w.RetypeTower(kAllObstacles);
        ASSERT_TRUE(w.UntilRising());
        w.Press();
        ASSERT_TRUE(w.FramesUntil([&] { return w.game->GameIsOver(); }, 120));
        w.Release();
        w.Frame();
        if (reduced) {
            EXPECT_EQ(FlashAlpha(w), 0.0f);
        } else {
            EXPECT_GT(FlashAlpha(w), 0.3f);
            EXPECT_LE(FlashAlpha(w), HitEffects::kHitFlashAlpha);
        }
        // Short, and no freeze: the end of the game goes on under it.
        w.Seconds(HitEffects::kHitFlashSeconds + 0.05f);
        EXPECT_EQ(FlashAlpha(w), 0.0f);
        EXPECT_FALSE(Named(w, "Flash").ActiveSelf());
        EXPECT_EQ(w.world.Clock().TimeScale(), 1.0f);
    }
}

// 30 frames a second halve the frames to step to a hundred slices.
TEST(GameSceneHitEffects, ANewZoneHidesItsCutUnderAFlashAndShowsItsBanner) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        GameSceneWorld w(std::make_shared<TempDir>(), 30.0f);
        ASSERT_TRUE(w.Ready());
        look::Set(w.world, look::kReducedMotion, reduced);
        w.Frame();
        ASSERT_TRUE(w.SmashToTheFirstZone());
        // The frame the background changes colour is under the flash.
        const auto before = w.game->BackgroundMesh()->ColorsF()[0];
        ASSERT_TRUE(w.FramesUntil([&] { return w.game->BackgroundMesh()->ColorsF()[0] != before; }, 10));
        if (reduced)
            EXPECT_EQ(FlashAlpha(w), 0.0f);
        else
            EXPECT_GT(FlashAlpha(w), 0.5f * HitEffects::kZoneFlashAlpha);

        SceneNode& banner = Named(w, "ZoneBanner");
        EXPECT_TRUE(banner.ActiveSelf());
        SceneNode& text = Named(w, "ZoneText");
        EXPECT_EQ(text.GetComponent<TextLabel>()->Text(), "ZONE 2");
        EXPECT_GT(Effects(w).BannerAge(), 0.0f);
        w.Seconds(HitEffects::kBannerSeconds + 0.1f);
        EXPECT_FALSE(banner.ActiveSelf());
        EXPECT_EQ(FlashAlpha(w), 0.0f);
    }
}

// The trail reaches back along the ball's way over its time: a smash's 40 units a second give about
// 6 units, drawn; a ball at rest gives none, and nothing is drawn.
TEST(GameSceneHitEffects, TheTrailStretchesWithTheBallsSpeedAndVanishesAtRest) {
    GameSceneWorld w;
    ASSERT_TRUE(w.Ready());
    w.Frame();
    SceneNode& trailNode = Named(w, "Trail");
    const BallTrail& trail = *trailNode.GetComponent<BallTrail>();
    const SpriteDisplay& sprite = *trailNode.GetComponent<SpriteDisplay>();
    EXPECT_EQ(sprite.tint.a, 0.0f) << "the ball waits for the level";
    w.RetypeTower(0);
    ASSERT_TRUE(w.UntilRising());
    w.Press();
    ASSERT_TRUE(w.FramesUntil([&] { return w.game->Points() == 3; }, 120));
    EXPECT_GT(trail.Length(), 0.8f * 40.0f * BallTrail::kSeconds);
    EXPECT_LE(trail.Length(), 40.0f * BallTrail::kSeconds + 0.01f);
    EXPECT_FLOAT_EQ(sprite.tint.a, BallTrail::kAlpha);
    // The streak stands above the falling ball.
    EXPECT_GT(trailNode.Position().y, w.ball->Node().Position().y + 1.0f);
    w.Release();
}

}  // namespace
}  // namespace tumbler::test
