// The real scene from its first frame: the starting tower growing in, and a ball left alone.

#include <algorithm>

#include "platform/Screen.h"
#include "platform/ui/Toggle.h"
#include "shell/EasySaveData.h"
#include "support/GameSceneWorld.h"

namespace tumbler::test {
namespace {

TEST(GameSceneStart, TheStartingTowerHas23SlicesAtScaleZeroThatGrowInFromTheTop) {
    GameSceneWorld w;
    ASSERT_TRUE(w.Ready());
    w.Frame();
    EXPECT_EQ(w.Count("StartNewGame"), 1);
    EXPECT_TRUE(w.game->GameInProgress());
    EXPECT_FALSE(w.game->LevelReady());
    EXPECT_FLOAT_EQ(w.BallY(), 15.0f);

    const std::vector<HelixSlice*> list = w.game->SlicesList();
    ASSERT_EQ(list.size(), 23u);
    const auto& pool = w.game->SlicesPools()[static_cast<std::size_t>(w.game->CurrentSliceTheme())];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const HelixSlice& s = *list[i];
        EXPECT_EQ(s.TowerIndex(), static_cast<int>(i));
        EXPECT_EQ(s.Node().Parent(), w.game->m_levelObject) << i;
        EXPECT_FLOAT_EQ(s.Node().Position().y, -2.5f * static_cast<float>(i));
        EXPECT_NE(std::find(pool.begin(), pool.end(), &s), pool.end()) << "from the game's theme";
        // The first frame's delta has passed through the grow-in before the timer counted it.
        EXPECT_EQ(s.Node().LocalScale(), Vec3::Zero()) << i;
    }
    EXPECT_EQ(w.game->LastSlice(), list.back());
    EXPECT_LE(list.back()->Node().Position().y, w.BallY() - Tumbler::m_firstToLastDistance);
    EXPECT_GT(list[21]->Node().Position().y, w.BallY() - Tumbler::m_firstToLastDistance);

    // The top slice is whole after a quarter of a second, each lower one 0.05 s later.
    w.Seconds(0.3f);
    EXPECT_FLOAT_EQ(list[0]->Node().LocalScale().x, 1.0f);
    const float second = list[2]->Node().LocalScale().x;
    EXPECT_GT(second, 0.0f);
    EXPECT_LT(second, 1.0f);
    EXPECT_FLOAT_EQ(list[22]->Node().LocalScale().x, 0.0f);
    w.Seconds(1.2f);
    for (const HelixSlice* s : list)
        EXPECT_FLOAT_EQ(s->Node().LocalScale().x, 1.0f);
    EXPECT_TRUE(w.game->LevelReady());
}

TEST(GameSceneStart, WithNoInputTheBallBouncesOnTheTopSliceAndClearsNothing) {
    GameSceneWorld w(std::make_shared<TempDir>(), 30.0f);
    ASSERT_TRUE(w.Ready());
    w.Frame();
    const HelixSlice* top = w.game->GetTopSlice();
    float lowest = w.BallY();
    for (int i = 0; i < 300; ++i) {  // ten seconds
        w.Frame();
        lowest = std::min(lowest, w.BallY());
        ASSERT_FALSE(w.Smashing());
    }
    EXPECT_EQ(w.Count("ClearTopSlice"), 0);
    EXPECT_EQ(w.game->Points(), 0);
    EXPECT_EQ(w.game->GetTopSlice(), top);
    EXPECT_GE(w.Count("Bounce"), 10);
    EXPECT_GE(lowest, top->Node().Position().y - 0.01f) << "never below the top slice";
    EXPECT_LT(lowest, top->Node().Position().y + 1.0f) << "and down on it at every bounce";
    EXPECT_TRUE(w.game->GameInProgress());
    EXPECT_EQ(w.PointsText(), PointsLabel(0));
}

// The settings' sound toggle stores the choice; the next start reads it before the first frame.
TEST(GameSceneStart, TheStoredSoundSwitchAtZeroStartsTheNextRunMuted) {
    auto folder = std::make_shared<TempDir>();
    {
        GameSceneWorld first(folder);
        ASSERT_TRUE(first.Ready());
        first.Frame();
        EXPECT_TRUE(EasyAudio::GetEnabled());
        Toggle& sound = *first.scene.uiRoot->FindDescendant("ButtonSound")->GetComponent<Toggle>();
        ASSERT_TRUE(sound.IsOn());
        sound.SetIsOn(false);  // through the binding the settings window's toggle has
        first.Frame();
        ASSERT_FALSE(EasyAudio::GetEnabled());
    }
    // A new world starts with sound on until the stored switch is applied.
    GameSceneWorld second(folder);
    ASSERT_TRUE(second.Ready());
    EXPECT_FALSE(EasyAudio::GetEnabled()) << "muted before the first frame";
    EXPECT_EQ(EasySaveData::GetIntValue("SoundEnabled", 1), 0);
    EXPECT_FALSE(second.scene.uiRoot->FindDescendant("ButtonSound")->GetComponent<Toggle>()->IsOn());
    second.Frame();
    ASSERT_TRUE(second.Music().IsPlaying());
    EXPECT_EQ(second.Music().Volume(), 0.0f);
    EasyAudio::SetEnabled(true);
    EXPECT_FLOAT_EQ(second.Music().Volume(), 0.25f) << "the volume asked for was kept";
}

// The look switches of the settings: stored like the others and shown again at the next start; bold
// obstacles turn every obstacle of the tower near black at once, in whatever scheme is showing.
TEST(GameSceneStart, TheLookSwitchesAreStoredAndBoldObstaclesDarkenTheTowerAtOnce) {
    auto folder = std::make_shared<TempDir>();
    auto darkest = [](const GameSceneWorld& w) {
        int brightest = 0;
        for (HelixSlice* slice : w.game->SlicesList()) {
            for (const auto& bit : slice->Bits()) {
                if (bit->BitType != eBitType::Obstacle)
                    continue;
                for (Color8 c : bit->CurrentColors)
                    brightest = std::max({brightest, int{c.r}, int{c.g}, int{c.b}});
            }
        }
        return brightest;
    };
    {
        GameSceneWorld first(folder);
        ASSERT_TRUE(first.Ready());
        first.Frames(10);  // past the start's scheme switch
        first.RetypeTower(kAllObstacles);
        ASSERT_GT(darkest(first), 40) << "the scheme's own obstacles are not near black";
        for (const char* name : {"ButtonBoldObstacles", "ButtonReducedMotion"}) {
            Toggle& toggle = *first.scene.uiRoot->FindDescendant(name)->GetComponent<Toggle>();
            ASSERT_FALSE(toggle.IsOn()) << name;
            toggle.SetIsOn(true);
        }
        first.Frame();
        EXPECT_LE(darkest(first), 20);
    }
    GameSceneWorld second(folder);
    ASSERT_TRUE(second.Ready());
    for (const char* name : {"ButtonBoldObstacles", "ButtonReducedMotion"}) {
        EXPECT_TRUE(second.scene.uiRoot->FindDescendant(name)->GetComponent<Toggle>()->IsOn()) << name;
    }
}

// A folder whose lock file is not a file (so no copy can keep its writes apart) is said so under the
// start prompt, and only there; another copy on the folder is not a problem to be told.
TEST(GameSceneStart, AFolderThatCannotBeLockedIsSaidUnderTheStartPrompt) {
    auto folder = std::make_shared<TempDir>();
    std::filesystem::create_directory(folder->path + "/tumbler.lock");
    GameSceneWorld w(folder);
    ASSERT_TRUE(w.Ready());
    SceneNode* line = w.scene.gameUi->FindDescendant("StorageNoticeLine");
    SceneNode* prompt = w.scene.gameUi->FindDescendant("TapToPlay");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(w.UntilRising());
    EXPECT_TRUE(prompt->ActiveInHierarchy());
    EXPECT_TRUE(line->ActiveInHierarchy());
    EXPECT_EQ(line->GetComponent<TextLabel>()->Text(),
              "Progress cannot be saved: the data folder's lock file is not a file");
    w.Press();
    EXPECT_TRUE(w.FramesUntil([&] { return !prompt->ActiveInHierarchy(); }));
    w.Frame();
    EXPECT_FALSE(line->ActiveInHierarchy()) << "the line goes with the prompt";
}

// A new player reads what kills before the first smash: the prompt on the first frame says it, under
// what to do.
TEST(GameSceneStart, TheFirstFramesPromptSaysWhatToDoAndWhatKills) {
    GameSceneWorld w;
    ASSERT_TRUE(w.Ready());
    w.Frame();
    SceneNode* prompt = w.scene.gameUi->FindDescendant("TapToPlay");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->ActiveInHierarchy());
    const TextLabel* label = prompt->GetComponent<TextLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->DisplayText(), "HOLD TO SMASH\n\nAVOID DARK PIECES");
}

TEST(GameSceneStart, AHealthyFolderShowsNoStorageLine) {
    GameSceneWorld w;
    ASSERT_TRUE(w.Ready());
    ASSERT_TRUE(w.UntilRising());
    SceneNode* line = w.scene.gameUi->FindDescendant("StorageNoticeLine");
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->ActiveInHierarchy());
}

}  // namespace
}  // namespace tumbler::test
