// A hundred cleared slices on the real scene: the next zone's faster music and its colours.

#include "support/GameSceneWorld.h"

namespace tumbler::test {
namespace {

// The game's frame rate does not matter here: 30 frames a second halve the frames to step.
TEST(GameSceneZone, AHundredClearedSlicesRaiseTheMusicPitchTo1_1AndSwitchTheColours) {
    GameSceneWorld w(std::make_shared<TempDir>(), 30.0f);
    ASSERT_TRUE(w.Ready());
    w.Frame();
    const auto schemes = w.game->m_colorSchemes;
    ASSERT_GE(schemes.size(), 2u);
    ASSERT_TRUE(w.SmashToTheFirstZone());
    EXPECT_EQ(w.game->Points(), 100);
    EXPECT_EQ(w.Count("ClearTopSlice"), 100);
    EXPECT_FLOAT_EQ(w.Music().Pitch(), 1.1f);
    AudioSource* chime = w.PlayingSfx("analog-game-collecting-bonus");
    ASSERT_NE(chime, nullptr);
    EXPECT_FLOAT_EQ(chime->Pitch(), 2.0f);

    // The colours follow 0.05 s later: the background and every slice of the game's pool.
    const ColorScheme& next = *schemes[1];
    w.Frames(3);
    EXPECT_EQ(w.game->CurrentColorIndex(), 1);
    const auto& colors = w.game->BackgroundMesh()->ColorsF();
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[0], next.BackgroundColors[0].ToFloat());
    EXPECT_EQ(colors[3], next.BackgroundColors[1].ToFloat());
    for (const HelixSlice* s : w.game->SlicesPools()[static_cast<std::size_t>(w.game->CurrentSliceTheme())]) {
        for (const auto& bit : s->Bits()) {
            ASSERT_EQ(bit->NormalColorsSrc, &next.RegularColors);
            ASSERT_EQ(bit->ObstacleGlowColorsSrc, &next.ObstacleGlowColors);
        }
    }
    // The tower turns faster with the music.
    const float before = w.game->Angle();
    w.Frame();
    float turned = w.game->Angle() - before;
    if (turned < 0.0f)
        turned += 360.0f;
    EXPECT_NEAR(turned, w.FrameDelta() * 80.0f * 1.1f, 1e-3f);
    EXPECT_TRUE(w.game->GameInProgress());
}

}  // namespace
}  // namespace tumbler::test
