/*
 * Checks the bootstrap around the game's creation: what is ready before Init, how the sound and
 * haptics switches are restored and written back, and what comes of an unusable template list.
 * Probe games look at the services, or change the save file, from within Init, which shows the
 * order of the steps. Tests about stored data run several worlds in turn on one folder. Each sits
 * in its own block, because a world writes its files as it ends and the next one must find them
 * complete.
 */
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ShellWorld.h"
#include "platform/Analytics.h"
#include "platform/AudioClip.h"
#include "platform/HeadlessAnalytics.h"
#include "shell/EasyAudio.h"
#include "shell/EasyHaptic.h"
#include "shell/SaveStreamCodec.h"

namespace tumbler::test {
namespace {

// What the shell's services had done by the time the game's Init ran.
class StartUpProbeGame : public RecordingGame {
public:
    // Each game class needs this line itself; the clone of a class without it loses the template's
    // type.
    TUMBLER_CLONABLE(StartUpProbeGame)

    std::int32_t markerAtInit = -1;
    // The members take their readings during Init, because by the time Start returns the later
    // steps have changed the picture.
    bool trackBuiltAtInit = false;
    bool hapticsOnAtInit = false;

protected:
    void Init() override {
        RecordingGame::Init();
        markerAtInit = EasySaveData::GetIntValue("marker", -1);
        trackBuiltAtInit = EasyAudio::GetMusicAudioSource("Track") != nullptr;
        hapticsOnAtInit = EasyHaptic::GetEnabled();
    }
};

// A game type that forgot to declare itself clonable.
class UnclonableGame : public EasyGame {};

std::shared_ptr<const AudioClip> Clip(std::string_view name) {
    // Silence is enough, since the test just looks the clip up by its name.
    return std::make_shared<const AudioClip>(name, std::vector<float>(100, 0.0f), 1000);
}

// The first run chooses silence and no haptics; the second starts from that save file.
TEST(StartUpOrderTest, ServicesAreReadyBeforeTheGameAndTheStoredChoicesWinAfterIt) {
    TempDir folder;
    {
        ShellWorld first(folder.path);
        first.AddGameTemplate();
        first.Start();
        EasySaveData::SetIntValue("marker", 7);
        // Switched off after Start, because Start itself restores both switches and turns them on
        // when nothing is stored.
        EasyAudio::SetEnabled(false);
        EasyHaptic::SetEnabled(false);
    }
    ShellWorld w(folder.path);
    // The sources are built from this list during Start, so it must be filled before.
    w.Shell().Audio().m_music = {Clip("Track")};
    StartUpProbeGame& tmpl = w.AddGameTemplate<StartUpProbeGame>();
    w.Start();

    StartUpProbeGame* game = w.CurrentGame<StartUpProbeGame>();
    ASSERT_NE(game, nullptr);
    EXPECT_NE(game, &tmpl);
    EXPECT_EQ(game->markerAtInit, 7) << "the save store had not loaded its file";
    EXPECT_TRUE(game->trackBuiltAtInit) << "the audio had not built its sources";
    // The stored choice is off, yet Init still sees haptics on: the service switches itself on
    // first, and the stored value is applied once the game exists. The two checks below see the
    // final state.
    EXPECT_TRUE(game->hapticsOnAtInit) << "the haptics had not switched themselves on";
    EXPECT_FALSE(EasyHaptic::GetEnabled());
    EXPECT_FALSE(EasyAudio::GetEnabled());
    EXPECT_EQ(w.world.Clock().TargetFrameRate(), 60);
}

TEST(StartUpOrderTest, AnalyticsStartAtTheFirstFrameOnly) {
    ShellWorld w;
    auto analytics = std::make_unique<HeadlessAnalytics>(w.world);
    // Taken before the move, which empties the unique_ptr; the object itself stays where it is,
    // now owned by the world.
    HeadlessAnalytics& headless = *analytics;
    w.world.SetService<Analytics>(std::move(analytics));
    w.AddGameTemplate();
    w.Start();
    // Start alone must not initialise them; the first frame does, and the second must not do it
    // again.
    EXPECT_EQ(headless.InitialiseCount(), 0);
    w.world.Step(0.02f);
    EXPECT_EQ(headless.InitialiseCount(), 1);
    w.world.Step(0.02f);
    EXPECT_EQ(headless.InitialiseCount(), 1);
}

// ---- Stored switches ------------------------------------------------------------------------------

struct SwitchCase {
    const char* name;
    // Empty means the key is missing, which counts as on.
    std::optional<std::int32_t> stored;
    bool on;
};

class StoredSwitchTest : public ::testing::TestWithParam<SwitchCase> {
protected:
    // Reads the file the start wrote, as a later start would.
    static std::int32_t StoredInFile(const std::string& folder, std::string_view key) {
        // This world has no game template, so no prefix is set and the key must be given in full.
        // Its own write-back goes to the keys without a prefix and leaves the cells being read
        // alone.
        ShellWorld later(folder);
        later.Start();
        return EasySaveData::GetIntValue(key, -1);
    }
};

TEST_P(StoredSwitchTest, SoundAndHapticsFollowTheStoreAndAreWrittenBack) {
    const SwitchCase& c = GetParam();
    TempDir folder;
    {
        ShellWorld w(folder.path);
        if (c.stored) {
            w.Shell().SaveData().intCells = {{"TestGameSoundEnabled", *c.stored},
                                             {"TestGameHapticsEnabled", *c.stored}};
        }
        w.AddGameTemplate();
        w.Start();
        EXPECT_EQ(EasyAudio::GetEnabled(), c.on);
        EXPECT_EQ(EasyHaptic::GetEnabled(), c.on);
    }
    // The write-back stores the switch in its plain form: a stored 2 or -1 reads as off and
    // becomes 0, and a missing key becomes 1.
    EXPECT_EQ(StoredInFile(folder.path, "TestGameSoundEnabled"), c.on ? 1 : 0);
    EXPECT_EQ(StoredInFile(folder.path, "TestGameHapticsEnabled"), c.on ? 1 : 0);
}

// Of the stored values, 1 alone means on; other numbers are off, not merely 0.
INSTANTIATE_TEST_SUITE_P(Values, StoredSwitchTest,
                         ::testing::Values(SwitchCase{"Missing", std::nullopt, true},
                                           SwitchCase{"One", 1, true}, SwitchCase{"Zero", 0, false},
                                           SwitchCase{"Two", 2, false}, SwitchCase{"MinusOne", -1, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// A game whose start is slow enough for another copy on the same folder to store a switch while it
// runs (the real game builds its slice pools there): the other copy turns the haptics off.
class OtherCopyWritesDuringInit : public RecordingGame {
public:
    TUMBLER_CLONABLE(OtherCopyWritesDuringInit)
    std::string saveFile;

protected:
    void Init() override {
        RecordingGame::Init();
        std::string bytes;
        // Sound keeps the value it had and haptics changes, so the test can tell a kept change
        // from a file that was simply left as it was.
        SaveStreamCodec::AppendIntCells(bytes, {{"TestGameSoundEnabled", 1}, {"TestGameHapticsEnabled", 0}});
        // The string cells follow the int cells in the file, and are written even when there are
        // none.
        SaveStreamCodec::AppendStringCells(bytes, {});
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before Init returns.
        std::ofstream(saveFile, std::ios::binary | std::ios::trunc) << bytes;
    }
};

// The start's write-back of the switches keeps the other copy's change instead of writing this
// copy's stale reading over it as its own.
TEST_F(StoredSwitchTest, TheWriteBackKeepsASwitchAnotherCopyStoredDuringTheStart) {
    // Uses the fixture just for StoredInFile. This is a TEST_F and has no parameter, so GetParam
    // must not be called here.
    TempDir folder;
    {
        ShellWorld first(folder.path);
        first.AddGameTemplate();
        first.Start();  // both switches on, and stored
    }
    {
        ShellWorld late(folder.path);
        // Set on the template and copied into the clone, whose Init does the writing. The file
        // name must match the one the save store uses, or the other copy's change would go unseen.
        late.AddGameTemplate<OtherCopyWritesDuringInit>().saveFile = folder.path + "/playerData.save";
        late.Start();
    }
    // This copy loaded a 1 and the file was changed to 0 during Init; the 0 has to survive both
    // the write-back and the world's end.
    EXPECT_EQ(StoredInFile(folder.path, "TestGameHapticsEnabled"), 0);
    EXPECT_EQ(StoredInFile(folder.path, "TestGameSoundEnabled"), 1);
}

// ---- Templates ----------------------------------------------------------------------------------

TEST(GameTemplatesTest, NoneOrSeveralCreateNoGameButTheSwitchesAreStillRestored) {
    // For -1 the list gets one null entry and the loop below adds nothing.
    for (int count : {0, 2, -1}) {  // -1: one empty entry
        ShellWorld w;
        // Without a game there is no prefix, so the plain key is the one that gets restored.
        w.Shell().SaveData().intCells = {{"SoundEnabled", 0}};
        if (count < 0)
            w.Shell().System().gameTemplates.push_back(nullptr);
        for (int i = 0; i < count; ++i)
            w.AddGameTemplate();
        w.Start();
        EXPECT_EQ(EasySystem::CurrentGame(), nullptr) << count;
        EXPECT_FALSE(EasyAudio::GetEnabled()) << count;
        // Nothing was stored for haptics, so the 1 shows that the write-back ran without a game
        // too.
        EXPECT_EQ(EasySaveData::GetIntValue("HapticsEnabled", -1), 1) << count;
    }
}

TEST(GameTemplatesTest, AnInactiveTemplateMakesALiveGame) {
    ShellWorld w;
    // Here the template's own node is switched off, not merely its parent, so the clone must be
    // activated explicitly.
    SceneNode& node = w.InactiveNode("Game");
    RecordingGame& tmpl = node.AddComponent<RecordingGame>();
    w.Shell().System().gameTemplates.push_back(&tmpl);
    w.Start();

    RecordingGame* game = w.CurrentGame();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->Node().ActiveInHierarchy());
    EXPECT_EQ(game->initCalls, 1);
    EXPECT_EQ(tmpl.initCalls, 0);
    EXPECT_FALSE(node.ActiveSelf());
}

TEST(GameTemplatesTest, AGameTypeThatCannotCloneItselfIsReported) {
    ShellWorld w;
    // Such a class compiles without complaint, so the mistake first shows at Start, in this log
    // line.
    w.AddGameTemplate<UnclonableGame>();
    w.Start();
    EXPECT_TRUE(
        w.Logged("EasySystem: the game's clone lost the template's type; is TUMBLER_CLONABLE missing "
                 "from the game class?"));
}

}  // namespace
}  // namespace tumbler::test
