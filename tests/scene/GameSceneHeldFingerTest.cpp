// A finger held down from the start must lose, whatever the theme. At smashing speed the tower's turn
// cancels the twist of 5 degrees a slice, so a held ball meets every slice over the same segment of
// the ring; the game stays fair only when every segment of the theme can carry an obstacle. Each
// theme is played alone, with the finger going down at four phases of the tower's turn (a turn takes
// 4.5 s), so the ball ends up over different segments.

#include <cstddef>
#include <string>
#include <tuple>

#include "support/GameSceneWorld.h"

namespace tumbler::test {
namespace {

constexpr float kFps = 50.0f;
constexpr float kLongestGame = 120.0f;

class GameSceneHeldFinger : public ::testing::TestWithParam<std::tuple<std::size_t, float>> {};

TEST_P(GameSceneHeldFinger, LosesWithinTwoMinutes) {
    const auto [theme, pressAt] = GetParam();
    GameSceneWorld w(std::make_shared<TempDir>(), kFps, 1, OnlyTheme(theme));
    ASSERT_TRUE(w.Ready());
    w.Seconds(pressAt);
    w.Press();
    const int frames = static_cast<int>((kLongestGame - pressAt) * kFps);
    const bool lost = w.FramesUntil([&] { return w.Count("GameOver(true)") > 0; }, frames);
    const int segments = w.game->m_slicesThemes.front().SegmentsCount;
    EXPECT_TRUE(lost) << segments << " segments: still playing after " << kLongestGame << " s with "
                      << w.game->Points() << " points";
    EXPECT_EQ(w.Count("StartNewGame"), 1) << "the first game";
    RecordProperty("segments", segments);
    RecordProperty("points", w.game->Points());
    RecordProperty("seconds", std::to_string(w.world.Clock().Time()));
}

INSTANTIATE_TEST_SUITE_P(ThemeByPhase, GameSceneHeldFinger,
                         ::testing::Combine(::testing::Values<std::size_t>(0, 1, 2, 3),
                                            ::testing::Values(1.6f, 2.725f, 3.85f, 4.975f)),
                         [](const auto& param) {
                             const auto theme = std::get<0>(param.param);
                             const auto quarter =
                                 static_cast<int>((std::get<1>(param.param) - 1.6f) / 1.125f + 0.5f);
                             return "Theme" + std::to_string(theme) + "Quarter" + std::to_string(quarter);
                         });

}  // namespace
}  // namespace tumbler::test
