/*
 * Runs audio sources in a world stepped by hand, with a headless device that keeps a mirror of
 * each source's state in place of real sound. Tests act on the source, step frames of a chosen
 * length, then compare the source's own clock and playing state with what the device was told. The
 * device must be installed before sources are made, so that it hears of them from the start; the
 * last test covers the handover to a later one. Clips are also tested by themselves, for their
 * length and for reading samples held in memory or supplied by a stream.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/HeadlessAudioDevice.h"
#include "platform/World.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"

namespace {

using tumbler::AudioClip;
using tumbler::AudioSource;
using tumbler::HeadlessAudioDevice;

// Samples per second of the test clips: a clip of 0.5 s is 500 samples, so even the one of 120 s
// stays small.
constexpr int kRate = 1000;

// Makes a silent clip whose length is set by its sample count. Zero seconds gives a clip that
// exists but has no samples, which is a different case from a source with no clip.
std::shared_ptr<const AudioClip> Clip(float seconds, const char* name = "beep") {
    return std::make_shared<AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f), kRate);
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        // The raw pointer is taken before the move, because the world owns the device afterwards.
        // It is valid only while that device stays installed.
        auto dev = std::make_unique<HeadlessAudioDevice>(world);
        device = dev.get();
        world.SetService<tumbler::AudioDevice>(std::move(dev));
    }

    // A stopped source on its own node, already created.
    AudioSource& MakeSource(std::shared_ptr<const AudioClip> clip, const char* name = "sfx") {
        auto& node = world.CreateNode(name);
        // Added without a clip, the source has nothing to start when it is created; the clip set
        // next does not start it either.
        auto& src = node.AddComponent<AudioSource>();
        src.SetClip(std::move(clip));
        return src;
    }

    // Here dt is real time: the world's time scale changes the game clock's step, not the step a
    // source advances by.
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i)
            world.Step(dt);
    }

    tumbler::World world;
    HeadlessAudioDevice* device = nullptr;
};

// One run of the clock: a clip of clipSeconds played for frames steps of dt, and the position and
// playing state expected after the last step.
struct ClockCase {
    const char* name;
    float pitch;
    bool loop;
    float clipSeconds;
    int frames;
    float dt;
    float expectedTime;
    bool expectedPlaying;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AudioSourceClock : public AudioSourceTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(AudioSourceClock, AdvancesByRealTimeTimesPitch) {
    const ClockCase& c = GetParam();
    AudioSource& src = MakeSource(Clip(c.clipSeconds));
    src.SetPitch(c.pitch);
    src.SetLoop(c.loop);
    src.Play();
    Frames(c.frames, c.dt);
    EXPECT_NEAR(src.Time(), c.expectedTime, 1e-4f);
    EXPECT_EQ(src.IsPlaying(), c.expectedPlaying);
}

// The expected time is frames * dt * pitch, then wrapped or ended. Four frames of 0.3 s in a
// looping clip of 1 s give 1.2, which wraps to 0.2; one frame at pitch 10 covers 2.5 s and must
// drop two whole lengths to leave 0.5. Without a loop, four frames of 0.25 s reach exactly 1.0,
// and reaching the end already counts as ending: the source stops and its time returns to 0.
INSTANTIATE_TEST_SUITE_P(
    AudioSource, AudioSourceClock,
    ::testing::Values(ClockCase{"NormalSpeed", 1.0f, false, 10.0f, 4, 0.25f, 1.0f, true},
                      ClockCase{"TwiceAsFast", 2.0f, false, 10.0f, 4, 0.25f, 2.0f, true},
                      ClockCase{"HalfSpeed", 0.5f, false, 10.0f, 4, 0.25f, 0.5f, true},
                      ClockCase{"HeldStillPlaying", 0.0f, false, 10.0f, 4, 0.25f, 0.0f, true},
                      ClockCase{"WrapsPastTheEnd", 1.0f, true, 1.0f, 4, 0.3f, 0.2f, true},
                      ClockCase{"SeveralWrapsInAFrame", 10.0f, true, 1.0f, 1, 0.25f, 0.5f, true},
                      ClockCase{"ShortOfTheEnd", 1.0f, false, 1.0f, 3, 0.25f, 0.75f, true},
                      ClockCase{"AtTheEndStoppedAndRewound", 1.0f, false, 1.0f, 4, 0.25f, 0.0f, false},
                      ClockCase{"ThreeTimesAsFastInOneFrame", 3.0f, false, 1.0f, 1, 0.25f, 0.75f, true}),
    tumbler::test::ByCaseName());

TEST_F(AudioSourceTest, RunsOnRealTimeWhateverTheTimeScale) {
    AudioSource& src = MakeSource(Clip(10.0f));
    src.SetPitch(1.5f);
    src.Play();
    // The game clock stands still, yet two frames at pitch 1.5 still advance the source by 2 *
    // 0.25 * 1.5 = 0.75 s. At three times the speed, the next two add the same 0.75 again.
    world.Clock().SetTimeScale(0.0f);
    Frames(2, 0.25f);
    EXPECT_EQ(world.Clock().DeltaTime(), 0.0f);
    EXPECT_NEAR(src.Time(), 0.75f, 1e-5f);
    world.Clock().SetTimeScale(3.0f);
    Frames(2, 0.25f);
    EXPECT_NEAR(src.Time(), 1.5f, 1e-5f);
}

TEST_F(AudioSourceTest, StopAtTheEndTellsTheDevice) {
    AudioSource& src = MakeSource(Clip(0.5f));
    src.Play();
    // Two frames of 0.25 s land exactly on the end of the clip. The source stops by itself, and
    // the device must hear of that as one stop.
    Frames(2, 0.25f);
    EXPECT_FALSE(src.IsPlaying());
    const auto* m = device->MirrorOf(src);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->playing);
    EXPECT_EQ(m->plays, 1);
    EXPECT_EQ(m->stops, 1);
    // A stopped source stays where it stopped.
    Frames(2, 0.25f);
    EXPECT_EQ(src.Time(), 0.0f);
}

TEST_F(AudioSourceTest, SeekClampsIntoTheClip) {
    AudioSource& src = MakeSource(Clip(2.0f));
    src.Play();
    struct Case {
        float to, expected;
    };
    // The cases run in order on one playing source. A seek to the end itself, or beyond it, rests
    // at 2.0 without stopping the source, and a NaN, which a plain comparison of bounds could let
    // through, becomes 0. The last case leaves the position at 1.25 for the frame that follows.
    const Case cases[] = {{0.5f, 0.5f},
                          {2.0f, 2.0f},
                          {5.0f, 2.0f},
                          {-1.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {1.25f, 1.25f}};
    for (const Case& c : cases) {
        src.SetTime(c.to);
        EXPECT_EQ(src.Time(), c.expected) << "seek to " << c.to;
    }
    Frames(1, 0.25f);
    EXPECT_NEAR(src.Time(), 1.5f, 1e-5f);
    const auto* m = device->MirrorOf(src);
    ASSERT_NE(m, nullptr);
    // Every seek reaches the device, even the one to 5.0, which is clamped to the position the
    // source already had.
    EXPECT_EQ(m->seeks, 6);
    // The mirror keeps the position of the last seek; it does not follow the source's clock, which
    // is at 1.5 by now.
    EXPECT_EQ(m->startTime, 1.25f);
}

TEST_F(AudioSourceTest, SeekWithoutAClipStaysAtZero) {
    AudioSource& src = MakeSource(nullptr);
    src.SetTime(3.0f);
    EXPECT_EQ(src.Time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopingTrackSoughtBackKeepsRunning) {
    // The ball keeps a long track in its loop by seeking it back 100 s once it passes 112 s.
    AudioSource& src = MakeSource(Clip(120.0f));
    src.SetLoop(true);
    src.Play();
    src.SetTime(112.0f);
    Frames(2, 0.25f);
    EXPECT_NEAR(src.Time(), 112.5f, 1e-4f);
    src.SetTime(src.Time() - 100.0f);
    // From 112.5 the seek lands at 12.5, well inside the clip, and playback goes on without
    // another Play.
    EXPECT_NEAR(src.Time(), 12.5f, 1e-4f);
    EXPECT_TRUE(src.IsPlaying());
}

TEST_F(AudioSourceTest, PlayStartsFromTheSoughtTimeAndRestartsWhenPlaying) {
    AudioSource& src = MakeSource(Clip(4.0f));
    // A seek on a stopped source is kept for the next Play. Play on a source that is already
    // playing, and Stop, both go back to 0.
    src.SetTime(1.0f);
    src.Play();
    EXPECT_EQ(src.Time(), 1.0f);
    Frames(1, 0.25f);
    src.Play();  // again while playing: from the start
    EXPECT_EQ(src.Time(), 0.0f);
    EXPECT_TRUE(src.IsPlaying());
    Frames(1, 0.25f);
    src.Stop();
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_EQ(src.Time(), 0.0f);
    src.Play();
    EXPECT_EQ(src.Time(), 0.0f);
    // The restart while playing counts as a play of its own, beside the first start and the one
    // after Stop.
    EXPECT_EQ(device->MirrorOf(src)->plays, 3);
}

TEST_F(AudioSourceTest, PlayWithNothingToPlayIsLogged) {
    // The capture starts before the sources are made, so the exact comparison below also shows
    // that creating them logs nothing.
    tumbler::test::LogCapture log(world.Logger());
    AudioSource& none = MakeSource(nullptr, "silent");
    AudioSource& empty = MakeSource(Clip(0.0f, "void"), "hollow");
    none.Play();
    empty.Play();
    EXPECT_FALSE(none.IsPlaying());
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "AudioSource on \"silent\" cannot play: it has no clip",
                             "AudioSource on \"hollow\" cannot play: its clip \"void\" is empty"}));
}

TEST_F(AudioSourceTest, PlayOnCreationSwitch) {
    tumbler::test::LogCapture log(world.Logger());
    auto& on = world.CreateNode("on").AddComponent<AudioSource>(Clip(1.0f));
    EXPECT_TRUE(on.IsPlaying());

    auto& node = world.CreateNode("off");
    // The switch has to be off before the component is created in an active node. Adding it to an
    // inactive one leaves time to set the switch; activating the node is then the moment at which
    // it would have started.
    node.SetActive(false);
    auto& off = node.AddComponent<AudioSource>(Clip(1.0f));
    off.SetPlayOnCreation(false);
    node.SetActive(true);
    EXPECT_FALSE(off.IsPlaying());

    // The usual way: made without a clip, the clip set afterwards. Nothing plays, nothing is logged.
    auto& later = world.CreateNode("later").AddComponent<AudioSource>();
    later.SetClip(Clip(1.0f));
    EXPECT_FALSE(later.IsPlaying());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AudioSourceTest, SettingsAreClampedAndMirrored) {
    AudioSource& src = MakeSource(Clip(1.0f));
    const auto* m = device->MirrorOf(src);
    ASSERT_NE(m, nullptr);
    src.SetVolume(1.5f);
    EXPECT_EQ(src.Volume(), 1.0f);
    src.SetVolume(-0.2f);
    EXPECT_EQ(src.Volume(), 0.0f);
    EXPECT_EQ(m->volume, 0.0f);
    src.SetVolume(0.25f);
    src.SetPitch(1.6f);
    src.SetLoop(true);
    EXPECT_EQ(m->volume, 0.25f);
    EXPECT_EQ(m->pitch, 1.6f);
    EXPECT_TRUE(m->loop);
    // Setting what is already set tells the device nothing.
    const std::size_t changes = device->ChangeCount();
    src.SetVolume(0.25f);
    src.SetPitch(1.6f);
    src.SetLoop(true);
    EXPECT_EQ(device->ChangeCount(), changes);
}

TEST_F(AudioSourceTest, NewClipStopsAndRewinds) {
    AudioSource& src = MakeSource(Clip(2.0f));
    src.Play();
    Frames(2, 0.25f);
    auto other = Clip(3.0f, "other");
    // Replacing the clip during playback must reach the device as well: its mirror ends up stopped
    // and pointing at the new clip.
    src.SetClip(other);
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_EQ(src.Time(), 0.0f);
    const auto* m = device->MirrorOf(src);
    EXPECT_EQ(m->clip, other.get());
    EXPECT_FALSE(m->playing);
}

TEST_F(AudioSourceTest, DeviceKnowsLiveSourcesOnly) {
    AudioSource& a = MakeSource(Clip(1.0f), "a");
    AudioSource& b = MakeSource(Clip(1.0f), "b");
    EXPECT_EQ(device->Sources(), (std::vector<AudioSource*>{&a, &b}));
    b.Play();
    // Disabling stops the sound: an inactive node makes none.
    b.Node().SetActive(false);
    EXPECT_FALSE(b.IsPlaying());
    EXPECT_FALSE(device->MirrorOf(b)->playing);
    // The address is kept only to be compared after the node is destroyed; neither it nor the
    // reference may be used to reach the source then. The world is stepped once before the
    // device's list is checked.
    const AudioSource* gone = &a;
    world.Destroy(a.Node());
    world.Step(0.1f);
    EXPECT_EQ(device->Sources(), (std::vector<AudioSource*>{&b}));
    ASSERT_EQ(device->Mirrors().size(), 1u);
    EXPECT_NE(device->Mirrors()[0].source, gone);
}

TEST_F(AudioSourceTest, CloneTakesSettingsNotPlayback) {
    AudioSource& src = MakeSource(Clip(2.0f));
    src.SetPitch(2.0f);
    src.SetLoop(true);
    src.SetVolume(0.5f);
    // With this off, creation gives the clone no reason to start, so a playing clone could only
    // have copied the playback.
    src.SetPlayOnCreation(false);
    src.Play();
    Frames(1, 0.25f);
    auto& copy = world.Clone(src.Node());
    auto* c = copy.GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Clip(), src.Clip());
    EXPECT_EQ(c->Pitch(), 2.0f);
    EXPECT_TRUE(c->Loop());
    EXPECT_EQ(c->Volume(), 0.5f);
    EXPECT_FALSE(c->IsPlaying());
    EXPECT_EQ(c->Time(), 0.0f);
    EXPECT_NE(device->MirrorOf(*c), nullptr);
}

// Length is samples divided by rate: 11025 / 22050 = 0.5 s. A rate of zero gives length 0 instead
// of a division by zero.
TEST(AudioClip, LengthFollowsSamplesAndRate) {
    const AudioClip f("f", std::vector<float>(44100, 0.0f), 44100);
    const AudioClip i("i", std::vector<std::int16_t>(11025, 0), 22050);
    const AudioClip bad("bad", std::vector<float>(100, 0.0f), 0);
    EXPECT_EQ(f.Length(), 1.0f);
    EXPECT_EQ(f.SampleFormat(), AudioClip::Format::Float32);
    EXPECT_EQ(i.Length(), 0.5f);
    EXPECT_EQ(i.SampleFormat(), AudioClip::Format::Int16);
    EXPECT_EQ(i.SampleCount(), 11025u);
    EXPECT_TRUE(i.FloatSamples().empty());
    EXPECT_EQ(bad.Length(), 0.0f);
    EXPECT_EQ(f.Name(), "f");
}

}  // namespace

namespace {

// A stream that counts what it was asked for: sample i is i / 1000.
struct CountingStream : tumbler::AudioStream {
    // Counts calls, not samples, so one request for many samples adds one.
    std::size_t reads = 0;
    // Fills the whole span without checking any end, so keeping requests within the clip is left
    // to the clip.
    void Read(std::size_t from, std::span<float> out) override {
        ++reads;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<float>(from + i) / 1000.0f;
    }
};

// Every form of clip reads the same way: its own samples as floats, silence past the end; a streamed
// one asks its stream only for what lies within the clip, and only when read.
TEST(AudioClipRead, EveryFormReadsItsSamplesAndSilencePastTheEnd) {
    const AudioClip floats("f", std::vector<float>{0.5f, -0.25f, 1.0f}, 100);
    // Integer samples are divided by 32768 when read as floats: 16384 becomes 0.5 and -8192
    // becomes -0.25.
    const AudioClip ints("i", std::vector<std::int16_t>{16384, -8192, 0}, 100);
    auto stream = std::make_shared<CountingStream>();
    const AudioClip streamed("s", 3, 100, stream);
    // Making a streamed clip reads nothing; its length comes from the sample count and rate it is
    // given, 3 / 100 = 0.03 s.
    EXPECT_EQ(stream->reads, 0u);
    EXPECT_TRUE(streamed.Streamed());
    EXPECT_FALSE(floats.Streamed());
    EXPECT_EQ(streamed.SampleCount(), 3u);
    EXPECT_FLOAT_EQ(streamed.Length(), 0.03f);

    struct Case {
        const AudioClip* clip;
        std::vector<float> fromOne;  // samples 1 to 4
    };
    // Reading four samples from index 1 of a clip of three gives two real ones and two of silence.
    // Had the stream been asked for all four, its row would end in 0.003 and 0.004 instead of
    // zeros.
    const Case cases[] = {{&floats, {-0.25f, 1.0f, 0.0f, 0.0f}},
                          {&ints, {-0.25f, 0.0f, 0.0f, 0.0f}},
                          {&streamed, {0.001f, 0.002f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip->Name());
        // Filled with 9 beforehand, so that silence has to be written and cannot be left over from
        // the buffer.
        std::vector<float> out(4, 9.0f);
        c.clip->Read(1, out);
        EXPECT_EQ(out, c.fromOne);
        std::vector<float> beyond(2, 9.0f);
        c.clip->Read(7, beyond);
        EXPECT_EQ(beyond, (std::vector<float>{0.0f, 0.0f}));
    }
    EXPECT_EQ(stream->reads, 1u);  // the read past the end never reached it
}

TEST_F(AudioSourceTest, ADeviceInstalledLaterTakesOverTheSourcesAndTheirState) {
    auto& music = MakeSource(Clip(4.0f, "music"), "music");
    music.SetLoop(true);
    music.Play();
    auto& quiet = MakeSource(Clip(1.0f), "quiet");
    // Ten frames of 0.1 s bring the music to 1.0 s, the position the new device must start from.
    Frames(10, 0.1f);
    // A page's real device comes with the first touch: it must know both, the music playing on.
    auto later = std::make_unique<HeadlessAudioDevice>(world);
    HeadlessAudioDevice& next = *later;
    // The handover needs both devices alive, so it comes before the new one replaces the old as
    // the world's service. It also empties the old device's list.
    next.TakeOver(*device);
    EXPECT_TRUE(device->Sources().empty());
    world.SetService<tumbler::AudioDevice>(std::move(later));
    // The fixture's pointer belongs to the replaced device, so the rest of the test goes through
    // next.
    device = nullptr;
    ASSERT_EQ(next.Sources().size(), 2u);
    EXPECT_EQ(next.Sources()[0], &music);
    ASSERT_NE(next.MirrorOf(music), nullptr);
    EXPECT_TRUE(next.MirrorOf(music)->playing);
    // The new device is given the position already reached, so the music goes on from there and
    // not from its beginning.
    EXPECT_NEAR(next.MirrorOf(music)->startTime, 1.0f, 1e-4f);
    ASSERT_NE(next.MirrorOf(quiet), nullptr);
    EXPECT_FALSE(next.MirrorOf(quiet)->playing);
    // Changes and removals now reach the new device.
    quiet.Play();
    EXPECT_TRUE(next.MirrorOf(quiet)->playing);
    world.Destroy(quiet.Node());
    Frames(1, 0.1f);
    EXPECT_EQ(next.Sources().size(), 1u);
}

}  // namespace
