/*
 * Drives EasyGame through ShellWorld: a template is registered, Start makes a clone of it, and the
 * tests read what that clone recorded. Anything the creation step needs (store cells, template
 * fields, child nodes) has to be in place before Start; later checks go to the clone, with the
 * template looked at just to show it was left alone. Cells seeded before Start carry the game id
 * in their key, as in TestGamesaveDataVersion, because no game has set the prefix yet. Once a game
 * runs, the same cell is reached by its short name.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellWorld.h"
#include "game/EasyUI.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "shell/EasyInput.h"

namespace tumbler::test {
namespace {

// ---- Save-data migration ------------------------------------------------------------------------

struct MigrationCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the list and hold
    // nothing but letters, digits and underscores.
    const char* name;
    // Empty means no cell is written at all, which is a different case from a stored 0.
    std::optional<std::int32_t> stored;
    std::int32_t target;
    // The versions SaveVersionChange is to be called with, in call order.
    std::vector<std::int32_t> steps;
};

class MigrationTest : public ::testing::TestWithParam<MigrationCase> {};

TEST_P(MigrationTest, RunsEachVersionStepInOrderThenRecordsTheTarget) {
    const MigrationCase& c = GetParam();
    ShellWorld w;
    // The migration runs inside Start, so the old version has to be in the store before it.
    if (c.stored)
        w.Shell().SaveData().intCells.emplace_back("TestGamesaveDataVersion", *c.stored);
    w.AddGameTemplate("TestGame", c.target);
    w.Start();

    RecordingGame* game = w.CurrentGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->versionSteps, c.steps);
    // None of the cases has -1 as its target, so a version that was never recorded can't pass for
    // a recorded one.
    EXPECT_EQ(EasySaveData::GetIntValue("saveDataVersion", -1), c.target);
}

// The stored version itself is not run again: 1 stored with target 3 gives steps 2 and 3. A
// missing version counts as 0, so a fresh install with target 3 runs 1, 2 and 3. Going from 5 down
// to 3 runs no step but still records 3, and from -2 to 1 the steps pass through zero.
INSTANTIATE_TEST_SUITE_P(Versions, MigrationTest,
                         ::testing::Values(MigrationCase{"FreshInstall", std::nullopt, 3, {1, 2, 3}},
                                           MigrationCase{"FreshInstallAtVersionZero", std::nullopt, 0, {}},
                                           MigrationCase{"Equal", 3, 3, {}},
                                           MigrationCase{"PartWay", 1, 3, {2, 3}},
                                           MigrationCase{"Downgrade", 5, 3, {}},
                                           MigrationCase{"StoredBelowZero", -2, 1, {-1, 0, 1}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(MigrationTargetTest, IsReadAgainBeforeEveryStep) {
    struct Case {
        std::int32_t target, moveAt, movedTo;
        std::vector<std::int32_t> steps;
    };
    // In the first case step 2 lowers the target from 5 to 2, so steps 3 to 5 don't run. In the
    // second, step 1 raises it from 1 to 3 and the loop goes on with 2 and 3. A loop that read the
    // target once would give five steps and one step instead.
    for (const Case& c : {Case{5, 2, 2, {1, 2}}, Case{1, 1, 3, {1, 2, 3}}}) {
        ShellWorld w;
        RecordingGame& tmpl = w.AddGameTemplate("TestGame", c.target);
        // Set on the template, yet the migration runs on the clone, so cloning must carry these
        // fields over.
        tmpl.moveTargetAtStep = c.moveAt;
        tmpl.movedTarget = c.movedTo;
        w.Start();
        EXPECT_EQ(w.CurrentGame()->versionSteps, c.steps) << "target " << c.target;
        EXPECT_EQ(EasySaveData::GetIntValue("saveDataVersion", -1), c.movedTo);
    }
}

TEST(MigrationTargetTest, TheLargestVersionEndsTheLoop) {
    ShellWorld w;
    // Two steps remain below the largest value. A loop that counts on past its target before
    // comparing would overflow a signed integer here, which is undefined behaviour.
    w.Shell().SaveData().intCells.emplace_back("TestGamesaveDataVersion", INT32_MAX - 2);
    w.AddGameTemplate("TestGame", INT32_MAX);
    w.Start();
    EXPECT_EQ(w.CurrentGame()->versionSteps, (std::vector<std::int32_t>{INT32_MAX - 1, INT32_MAX}));
}

// ---- Creation step ------------------------------------------------------------------------------

TEST(EasyGameCreationTest, SetsThePrefixAndMigratesBeforeInit) {
    ShellWorld w;
    RecordingGame& tmpl = w.AddGameTemplate("Tumble", 2);
    w.Start();

    RecordingGame* game = w.CurrentGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->initCalls, 1);
    // The template is only the pattern for the clone; its own Init must not run.
    EXPECT_EQ(tmpl.initCalls, 0);
    EXPECT_EQ(game->prefixAtInit, "Tumble");
    // Init looks the version up by its short name, so a 2 here proves two things: the prefix was
    // already set, and the migration had already recorded its target.
    EXPECT_EQ(game->recordedVersionAtInit, 2);
    // The version lives under the game's own prefix.
    EasySaveData::SaveDataPrefix().reset();
    // With the prefix cleared the key is taken as written, so the full name has to find the cell.
    EXPECT_EQ(EasySaveData::GetIntValue("TumblesaveDataVersion", -1), 2);
}

TEST(EasyGameCreationTest, RegistersTheFirstCanvasBelowTheGameEvenWhenInactive) {
    ShellWorld w;
    RecordingGame& tmpl = w.AddGameTemplate();
    SceneNode& hidden = w.world.CreateNode("Hud", &tmpl.Node());
    // The canvas hangs below an inactive node, so a search that skips inactive branches would miss
    // it.
    hidden.SetActive(false);
    SceneNode& canvasNode = w.world.CreateNode("GameCanvas", &hidden);
    canvasNode.AddComponent<Canvas>();
    canvasNode.AddComponent<GraphicRaycaster>();
    // This canvas is active and one level nearer to the game, but comes later in the tree. It
    // would win if the search preferred active nodes or went level by level.
    SceneNode& second = w.world.CreateNode("Other", &tmpl.Node());
    second.AddComponent<Canvas>();
    second.AddComponent<GraphicRaycaster>();
    w.Start();

    SceneNode* clonedCanvas = w.CurrentGame()->Node().FindDescendant("GameCanvas");
    ASSERT_NE(clonedCanvas, nullptr);
    // Exactly one entry: the second canvas must not be added as well. The assertion also guards
    // the index below.
    ASSERT_EQ(EasyInput::GraphicRaycasters().size(), 1u);
    // The hit-tester must be the clone's; the template has one of its own, which belongs to a node
    // out of play.
    EXPECT_EQ(EasyInput::GraphicRaycasters()[0], clonedCanvas->GetComponent<GraphicRaycaster>());
}

TEST(EasyGameCreationTest, WithoutACanvasOrItsHitTesterNothingIsRegisteredAndInitStillRuns) {
    // The first pass has no canvas, the second a canvas without a GraphicRaycaster; neither may
    // stop the creation step before Init.
    for (bool withCanvas : {false, true}) {
        ShellWorld w;
        RecordingGame& tmpl = w.AddGameTemplate();
        if (withCanvas)
            w.world.CreateNode("GameCanvas", &tmpl.Node()).AddComponent<Canvas>();
        w.Start();
        EXPECT_TRUE(EasyInput::GraphicRaycasters().empty()) << "with canvas " << withCanvas;
        EXPECT_EQ(w.CurrentGame()->initCalls, 1);
    }
}

// ---- Properties and entry points ----------------------------------------------------------------

class StartedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmpl = &w.AddGameTemplate();
        w.Start();
        game = w.CurrentGame();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // pointer unchecked.
        ASSERT_NE(game, nullptr);
    }
    ShellWorld w;
    RecordingGame* tmpl = nullptr;
    RecordingGame* game = nullptr;
};

TEST_F(StartedGameTest, NewHighscoreOnlyWhenPointsBeatTheHighscore) {
    struct Case {
        std::int32_t best, points;
        bool expected;
    };
    for (const Case& c :
         {Case{10, 11, true}, Case{10, 10, false}, Case{10, 9, false}, Case{0, 0, false}, Case{0, 1, true}}) {
        // The highscore is read from the store when a new game starts, so the value must be stored
        // before that call. The new game also clears the points of the previous case.
        EasySaveData::SetIntValue("bestPoints", c.best);
        game->StartNewGameInternal();
        game->SetPoints(c.points);
        // Points above the best leave Highscore as it was: with 11 against 10 it still returns 10
        // while NewHighscore turns true. A tie is not a new highscore.
        EXPECT_EQ(game->Highscore(), c.best);
        EXPECT_EQ(game->Points(), c.points);
        EXPECT_EQ(game->NewHighscore(), c.expected) << c.best << " vs " << c.points;
    }
}

TEST_F(StartedGameTest, SettingPointsToTheirValueKeepsThem) {
    game->SetPoints(7);
    // A repeated value must be neither added up nor lost.
    game->SetPoints(7);
    EXPECT_EQ(game->Points(), 7);
    game->SetPoints(0);
    EXPECT_EQ(game->Points(), 0);
}

TEST_F(StartedGameTest, TheCloneIsTheInstanceAndReceivesTheButtonEntryPoints) {
    EXPECT_EQ(EasyGame::Instance(), game);
    EasyGame::ButtonPressedInternal("Gift");
    EasyGame::ShopButtonPressedInternal("Skin3");
    EXPECT_EQ(game->buttons, std::vector<std::string>{"Gift"});
    EXPECT_EQ(game->shopButtons, std::vector<std::string>{"Skin3"});
    EXPECT_TRUE(tmpl->buttons.empty());
}

TEST_F(StartedGameTest, PauseAndUnpauseSetTheTimeScale) {
    EasyGame::PauseTime();
    EXPECT_EQ(w.world.Clock().TimeScale(), 0.0f);
    EasyGame::UnPauseTime();
    EXPECT_EQ(w.world.Clock().TimeScale(), 1.0f);
}

TEST_F(StartedGameTest, ShowAndHideSwitchTheGameNode) {
    game->Hide();
    EXPECT_FALSE(game->Node().ActiveSelf());
    game->Show();
    EXPECT_TRUE(game->Node().ActiveSelf());
}

TEST_F(StartedGameTest, ClearSaveDataIdsRemovesEveryKeyContainingAnId) {
    EasySaveData::SetIntValue("aLevel", 1);
    EasySaveData::SetIntValue("aScore", 2);
    EasySaveData::SetIntValue("bOther", 3);
    // An empty list must match no key rather than all of them.
    game->ClearSaveDataIds({});
    EXPECT_EQ(EasySaveData::GetIntValue("aLevel", -1), 1);
    // An id matches anywhere in a key: Level is found in aLevel and Other in bOther, while aScore
    // contains neither and stays.
    game->ClearSaveDataIds({"Level", "Other"});
    EXPECT_EQ(EasySaveData::GetIntValue("aLevel", -1), -1);
    EXPECT_EQ(EasySaveData::GetIntValue("aScore", -1), 2);
    EXPECT_EQ(EasySaveData::GetIntValue("bOther", -1), -1);
}

TEST_F(StartedGameTest, DestroyingTheGameLeavesNoCurrentGameOrInstance) {
    w.world.Destroy(game->Node());
    // The frame lets the world carry out the destruction before the pointers are checked.
    w.world.Step(0.02f);
    EXPECT_EQ(EasySystem::CurrentGame(), nullptr);
    EXPECT_EQ(EasyGame::Instance(), nullptr);
    // Without a game the static entry points must do nothing: no crash here, and the pause below
    // leaves the time scale at 1.
    EasyGame::ButtonPressedInternal("Gift");
    EasyGame::PauseTime();
    EXPECT_EQ(w.world.Clock().TimeScale(), 1.0f);
}

// ---- New game and continue ----------------------------------------------------------------------

class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingGame& t = w.AddGameTemplate();
        prompt = &w.world.CreateNode("Prompt", &t.Node());
        prompt->SetActive(false);
        // The null entry stands for an unfilled slot, which showing the start nodes has to skip.
        t.m_showAtStart = {prompt, nullptr};
        w.AddUi();
        // Starts hidden, and the summary starts visible, so that showing the one and hiding the
        // other can be seen.
        howToPlay = &w.UiNode("HowToPlay", nullptr, false);
        summary = &w.UiNode("Summary");
        w.Shell().SaveData().intCells = {{"TestGamebestPoints", 12}, {"TestGamecurrentLevel", 4}};
        w.StartUi();
        game = w.CurrentGame();
        ASSERT_NE(game, nullptr);
    }
    ShellWorld w;
    SceneNode* prompt = nullptr;
    SceneNode* howToPlay = nullptr;
    SceneNode* summary = nullptr;
    RecordingGame* game = nullptr;
};

TEST_F(GameFlowTest, StartNewGameReadsTheStoreResetsTheGameAndShowsItsStartNodes) {
    // The flags and points are first set to values the new game must clear; otherwise the checks
    // would pass without any reset.
    game->SetGameInProgress(true);
    game->SetGameIsOver(true);
    game->SetPoints(9);
    game->StartNewGameInternal();

    EXPECT_EQ(game->Highscore(), 12);
    EXPECT_EQ(game->Level(), 4);
    EXPECT_FALSE(game->GameInProgress());
    EXPECT_FALSE(game->GameIsOver());
    EXPECT_EQ(game->Points(), 0);
    EXPECT_TRUE(howToPlay->ActiveSelf());
    EXPECT_TRUE(w.Logged("Show: HowToPlay Delay: 0.25 Duration: 0.25"));
    // The references point into the clone, not into the template.
    SceneNode* clonedPrompt = game->Node().FindChild("Prompt");
    ASSERT_NE(clonedPrompt, nullptr);
    EXPECT_TRUE(clonedPrompt->ActiveSelf());
    EXPECT_FALSE(prompt->ActiveSelf());
}

TEST_F(GameFlowTest, ContinueHidesTheSummaryResetsTheFlagsAndResumesTimeBeforeTheGameContinues) {
    game->SetGameIsOver(true);
    w.world.Clock().SetTimeScale(0.0f);
    game->ContinueGameInternal();

    EXPECT_TRUE(w.Logged("ContinueGameInternal"));
    EXPECT_TRUE(w.Logged("Hide: Summary Delay: 0 Duration: 0.25"));
    EXPECT_FALSE(summary->ActiveSelf());
    EXPECT_FALSE(game->GameInProgress());
    EXPECT_FALSE(game->GameIsOver());
    EXPECT_EQ(w.world.Clock().TimeScale(), 1.0f);
    EXPECT_EQ(game->continueCalls, 1);
    // Recorded inside ContinueGame: 0 would mean that the hook ran while time still stood, -1 that
    // it did not run.
    EXPECT_EQ(game->timeScaleAtContinue, 1.0f);
}

}  // namespace
}  // namespace tumbler::test
