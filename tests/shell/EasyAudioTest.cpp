// Sound effects and music by name: the source tree, busy and free effect sources, pitch, restarts,
// the mute switch with its remembered volumes, and the volume ramps on real time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StoreWorld.h"
#include "platform/AudioSource.h"
#include "shell/EasyAudio.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

// Silent clips of known length are played through the component's static calls, and the tests read
// the result from the audio sources it built: playing or not, volume, pitch and position. Time
// moves when the fixture steps the world, so a one-second clip lasts 16 frames and a
// quarter-second ramp takes 4 steps. The asked volume and the audible one are separate things:
// muting zeroes the second, and unmuting brings the first back. The on/off choice goes through the
// save store, whose writes the fixture counts.
std::shared_ptr<const AudioClip> Clip(const std::string& name, float seconds) {
    constexpr int kRate = 64;
    return std::make_shared<AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f), kRate);
}

// A save store, then the audio component with "pop" listed once, "hit" three times and two tracks.
// Frames are 1/16 s, so ramp arithmetic is exact.
class EasyAudioTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 16.0f;

    EasyAudioTest() : env(folder.path) {
        env.AddSaveData();
        SceneNode& node = env.world.CreateNode("Audio");
        // The node is off while the clip lists are filled, because the component builds its
        // sources from them when it comes alive. Added to an active node, it could start with
        // empty lists.
        node.SetActive(false);
        audio = &node.AddComponent<EasyAudio>();
        auto hit = Clip("hit", 1.0f);
        audio->m_sfx = {Clip("pop", 1.0f), hit, hit, hit};
        audio->m_music = {Clip("theme", 10.0f), Clip("fever", 10.0f)};
        node.SetActive(true);
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            env.world.Step(kFrame);
    }
    // Counts by node name, since the three "hit" sources share one name and cannot be told apart
    // otherwise.
    int PlayingEffects(const std::string& name) const {
        int n = 0;
        for (AudioSource* s : audio->SfxSources())
            n += s->Node().Name() == name && s->IsPlaying() ? 1 : 0;
        return n;
    }
    // Indexes follow the order of m_sfx: 0 is "pop", 1 to 3 are the "hit" sources.
    AudioSource& Effect(std::size_t i) const { return *audio->SfxSources()[i]; }
    // The name must be one of the listed tracks, as the lookup gives null for others and the
    // result is dereferenced here.
    AudioSource& Music(const char* name) const { return *EasyAudio::GetMusicAudioSource(name); }
    // The fallback of -1 sets a switch that was never stored apart from a stored 0 or 1.
    int Stored() const { return EasySaveData::GetIntValue("SoundEnabled", -1); }

    // The folder is declared before the world that stores into it, so it is made first and removed
    // last.
    test::TempDir folder;
    test::StoreWorld env;
    EasyAudio* audio = nullptr;
};

TEST_F(EasyAudioTest, CreationBuildsOneSilentSourcePerClipUnderNamedNodes) {
    EXPECT_EQ(EasyAudio::Instance(), audio);
    SceneNode* root = audio->Node().FindChild("EasyAudio");
    ASSERT_NE(root, nullptr);
    SceneNode* sfx = root->FindChild("sfx");
    SceneNode* music = root->FindChild("music");
    ASSERT_NE(sfx, nullptr);
    ASSERT_NE(music, nullptr);
    const std::vector<std::string> sfxNames{"pop", "hit", "hit", "hit"};
    ASSERT_EQ(sfx->ChildCount(), sfxNames.size());
    for (std::size_t i = 0; i < sfxNames.size(); ++i) {
        EXPECT_EQ(sfx->Child(i).Name(), sfxNames[i]);
        // Child nodes, sources and clips must share one order, duplicates included, as the other
        // tests pick effects by index.
        EXPECT_EQ(sfx->Child(i).GetComponent<AudioSource>(), audio->SfxSources()[i]);
        EXPECT_EQ(audio->SfxSources()[i]->Clip(), audio->m_sfx[i]);
        EXPECT_FALSE(audio->SfxSources()[i]->IsPlaying());
    }
    ASSERT_EQ(music->ChildCount(), 2u);
    EXPECT_EQ(&Music("fever"), music->Child(1).GetComponent<AudioSource>());
    EXPECT_FALSE(Music("theme").IsPlaying());
    EXPECT_EQ(EasyAudio::GetMusicAudioSource("Theme"), nullptr);  // names are case-sensitive
}

TEST_F(EasyAudioTest, AnEffectPlaysOnlyOnAFreeSourceOfItsName) {
    struct Case {
        const char* name;
        int listed;
    };
    for (const Case& c : {Case{"pop", 1}, Case{"hit", 3}, Case{"missing", 0}}) {
        SCOPED_TRACE(c.name);
        // One call more than there are sources: "hit" gives 1, 2, 3 and then stays at 3, as the
        // extra call neither cuts off a playing source nor adds a new one.
        for (int call = 1; call <= c.listed + 1; ++call) {
            EasyAudio::PlaySfx(c.name);
            EXPECT_EQ(PlayingEffects(c.name), std::min(call, c.listed));
        }
    }
    // A source whose clip has ended is free again.
    Step(17);
    // The clips last 16 frames, so 17 steps carry them just past their end.
    EXPECT_EQ(PlayingEffects("pop"), 0);
    EasyAudio::PlaySfx("pop", 0.5f);
    EXPECT_EQ(PlayingEffects("pop"), 1);
    EXPECT_FLOAT_EQ(Effect(0).Volume(), 0.5f);
}

TEST_F(EasyAudioTest, PitchIsDrawnWithinTheBoundsOnEveryCall) {
    // Equal bounds leave one possible value, which makes the drawn pitch exact.
    EasyAudio::PlaySfx("pop", 1.0f, 2.0f, 2.0f);
    EXPECT_EQ(Effect(0).Pitch(), 2.0f);

    for (int i = 0; i < 3; ++i)
        EasyAudio::PlaySfx("hit", 1.0f, 0.5f, 1.5f);
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_GE(Effect(i).Pitch(), 0.5f);
        EXPECT_LE(Effect(i).Pitch(), 1.5f);
    }

    // A call that plays nothing still draws, so the random sequence does not depend on busy sources.
    Random expected = env.world.Rng();
    // One draw for each of the two calls below. If either call skipped its draw, the two
    // generators would be out of step and their next numbers would differ.
    expected.Range(0.5f, 1.5f);
    expected.Range(0.5f, 1.5f);
    EasyAudio::PlaySfx("pop", 1.0f, 0.5f, 1.5f);      // busy
    EasyAudio::PlaySfx("missing", 1.0f, 0.5f, 1.5f);  // no such source
    EXPECT_EQ(env.world.Rng().NextU32(), expected.NextU32());
}

TEST_F(EasyAudioTest, PlayMusicLeavesAPlayingTrackAloneUnlessForced) {
    EasyAudio::PlayMusic("theme", 0.25f);
    Step(4);
    AudioSource& theme = Music("theme");
    ASSERT_TRUE(theme.IsPlaying());
    EXPECT_TRUE(theme.Loop());
    // Four frames of 1/16 s have passed, hence 0.25 s into the track.
    EXPECT_FLOAT_EQ(theme.Time(), 0.25f);

    // The whole request is dropped, not just the restart: volume, position and looping stay as the
    // first call set them.
    EasyAudio::PlayMusic("theme", 0.75f, false);
    EXPECT_FLOAT_EQ(theme.Volume(), 0.25f);
    EXPECT_FLOAT_EQ(theme.Time(), 0.25f);
    EXPECT_TRUE(theme.Loop());

    // The last argument forces a restart, which rewinds the track and takes over the new volume
    // and loop setting.
    EasyAudio::PlayMusic("theme", 0.75f, false, true);
    EXPECT_TRUE(theme.IsPlaying());
    EXPECT_FLOAT_EQ(theme.Volume(), 0.75f);
    EXPECT_EQ(theme.Time(), 0.0f);
    EXPECT_FALSE(theme.Loop());
    EXPECT_FALSE(Music("fever").IsPlaying());
}

TEST_F(EasyAudioTest, MuteSilencesPlayingSourcesAndUnmuteRestoresTheAskedVolumes) {
    EasyAudio::PlayMusic("theme", 0.25f);
    EasyAudio::SetEnabled(false);
    EXPECT_FALSE(EasyAudio::GetEnabled());
    EXPECT_EQ(Music("theme").Volume(), 0.0f);
    // Muting works on the volume alone, so the track keeps running and is not restarted by the
    // unmute.
    EXPECT_TRUE(Music("theme").IsPlaying());

    // An effect asked for while muted still occupies its source, at volume 0, and its 0.5 is
    // remembered for the unmute below.
    EasyAudio::PlaySfx("pop", 0.5f);
    EXPECT_TRUE(Effect(0).IsPlaying());
    EXPECT_EQ(Effect(0).Volume(), 0.0f);
    EasyAudio::PlayMusic("fever", 0.6f);
    EasyAudio::StopMusic("fever");  // stopped while muted: keeps its volume of 0

    EasyAudio::SetEnabled(true);
    EXPECT_FLOAT_EQ(Music("theme").Volume(), 0.25f);
    EXPECT_FLOAT_EQ(Effect(0).Volume(), 0.5f);
    EXPECT_EQ(Music("fever").Volume(), 0.0f);
    EXPECT_EQ(Effect(1).Volume(), 1.0f);  // never played: untouched
}

TEST_F(EasyAudioTest, TheSwitchIsStoredAndTheSaveFileWritten) {
    EasyAudio::SetEnabled(false);
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(env.writes.size(), 1u);

    EasyAudio::PlayMusic("theme", 0.25f);
    // Storing and silencing part ways here: 1 is written to the save, yet the sound stays off
    // until the system lets go.
    EasyAudio::SetEnabled(true, true);  // the player's choice is kept, the system keeps it silent
    EXPECT_EQ(Stored(), 1);
    EXPECT_FALSE(EasyAudio::GetEnabled());
    EXPECT_EQ(Music("theme").Volume(), 0.0f);
    EXPECT_EQ(env.writes.size(), 2u);

    EasyAudio::SystemUnmute();
    EXPECT_TRUE(EasyAudio::GetEnabled());
    EXPECT_FLOAT_EQ(Music("theme").Volume(), 0.25f);

    EasyAudio::SetEnabled(false);
    EasyAudio::SystemMute();
    EasyAudio::SystemUnmute();  // the stored choice was off: stays off
    EXPECT_FALSE(EasyAudio::GetEnabled());
    EXPECT_EQ(Stored(), 0);
}

TEST_F(EasyAudioTest, ChangeVolumeRampsOverRealTimeWhileThePauseHoldsTheGame) {
    EasyAudio::ChangeVolume("theme", 1.0f, 0.25f);  // not playing: nothing
    EasyAudio::PlayMusic("theme", 0.2f);
    EXPECT_FLOAT_EQ(Music("theme").Volume(), 0.2f);

    // With game time stopped, a ramp that counted scaled time would never advance.
    env.world.Clock().SetTimeScale(0.0f);
    // The first step runs inside the call, with the last frame's real delta.
    EasyAudio::ChangeVolume("theme", 1.0f, 0.25f);
    // From 0.2 to 1.0 is 0.8 over 4 frames, so 0.2 a frame: 0.4 at once, then 0.6, 0.8 and 1.0,
    // where it holds.
    EXPECT_FLOAT_EQ(Music("theme").Volume(), 0.4f);
    for (float expected : {0.6f, 0.8f, 1.0f, 1.0f}) {
        Step();
        EXPECT_FLOAT_EQ(Music("theme").Volume(), expected);
    }
    EXPECT_EQ(Music("theme").Volume(), 1.0f);

    // Without a duration the volume is set within the call, with no step needed.
    EasyAudio::ChangeVolume("theme", 0.3f);
    EXPECT_FLOAT_EQ(Music("theme").Volume(), 0.3f);
}

TEST_F(EasyAudioTest, StopMusicFadesThenStops) {
    EasyAudio::PlayMusic("theme", 0.8f);
    EasyAudio::PlayMusic("fever", 0.5f);
    env.world.Clock().SetTimeScale(0.0f);
    EasyAudio::StopMusic("theme", 0.25f);
    // The fade takes 0.2 a frame from 0.8, the first part inside the call. The track is still
    // playing when it reaches 0.0, and the step after that stops it.
    for (float expected : {0.6f, 0.4f, 0.2f, 0.0f}) {
        EXPECT_FLOAT_EQ(Music("theme").Volume(), expected);
        EXPECT_TRUE(Music("theme").IsPlaying());
        Step();
    }
    EXPECT_FALSE(Music("theme").IsPlaying());
    EXPECT_EQ(Music("theme").Volume(), 0.0f);

    // Stopping without a fade leaves the volume as it was.
    EasyAudio::StopMusic("fever");
    EXPECT_FALSE(Music("fever").IsPlaying());
    EXPECT_FLOAT_EQ(Music("fever").Volume(), 0.5f);
}

TEST_F(EasyAudioTest, ARampWhileMutedStaysSilentAndUnmuteRestoresWhereItGot) {
    EasyAudio::PlayMusic("fever", 0.0f);
    EasyAudio::SetEnabled(false);
    // The ramp needs two frames, 0.25 in the call and 0.5 on the first step, so three steps go
    // past its end while the source itself stays at 0.
    EasyAudio::ChangeVolume("fever", 0.5f, 0.125f);
    Step(3);
    EXPECT_EQ(Music("fever").Volume(), 0.0f);
    EasyAudio::SetEnabled(true);
    EXPECT_FLOAT_EQ(Music("fever").Volume(), 0.5f);
}

TEST_F(EasyAudioTest, WithoutTheComponentEverythingIsANoOp) {
    env.world.Destroy(audio->Node());
    // The instance is checked after a step, once the destruction has been carried out.
    Step();
    EXPECT_EQ(EasyAudio::Instance(), nullptr);
    EasyAudio::PlaySfx("pop");
    EasyAudio::PlayMusic("theme");
    EasyAudio::ChangeVolume("theme", 1.0f, 1.0f);
    EasyAudio::StopMusic("theme", 1.0f);
    EXPECT_EQ(EasyAudio::GetMusicAudioSource("theme"), nullptr);
}

}  // namespace
}  // namespace tumbler
