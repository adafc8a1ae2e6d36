// The OpenAL device against OpenAL Soft's silent null driver: each engine source's state is read
// back from OpenAL itself.

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "hosts/common/OpenAlDevice.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/SceneNode.h"
#include "platform/World.h"

namespace tumbler {
namespace {

std::shared_ptr<const AudioClip> Tone(const char* name, float seconds) {
    const int rate = 22050;
    std::vector<float> samples(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    }
    return std::make_shared<AudioClip>(name, std::move(samples), rate);
}

// A clip made as it is read, as the synthesised sounds are.
class ToneStream : public AudioStream {
public:
    void Read(std::size_t from, std::span<float> out) override {
        reads++;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = 0.5f * std::sin(static_cast<float>(from + i) * 0.05f);
    }
    int reads = 0;
};

class OpenAlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OpenAL Soft's silent device: no sound card needed.
        setenv("ALSOFT_DRIVERS", "null", 1);
        world_.Logger().SetEchoToStderr(false);
        auto device = OpenAlDevice::Open(world_);
        ASSERT_NE(device, nullptr) << "OpenAL's null driver did not open";
        device_ = device.get();
        world_.SetService<AudioDevice>(std::move(device));
    }

    // Made on an inactive node, so the play-on-creation switch is set before the creation step runs.
    AudioSource& MakeSource(std::shared_ptr<const AudioClip> clip, bool playOnCreation = false) {
        SceneNode& node = world_.CreateNode("Sound");
        node.SetActive(false);
        auto& s = node.AddComponent<AudioSource>(std::move(clip));
        s.SetPlayOnCreation(playOnCreation);
        node.SetActive(true);
        return s;
    }

    // A streamed clip of `seconds`, read by the device a slice per frame.
    static std::shared_ptr<const AudioClip> Stream(const char* name, float seconds) {
        const auto count = static_cast<std::size_t>(seconds * 22050.0f);
        return std::make_shared<const AudioClip>(name, count, 22050, std::make_shared<ToneStream>());
    }

    void ReadStreamsWhole() {
        for (int frames = 0; device_->PendingClips() > 0 && frames < 200; ++frames) {
            world_.Step(1.0f / 60.0f);
            device_->Sync();
        }
        ASSERT_EQ(device_->PendingClips(), 0u);
    }

    // The device's reports of something OpenAL refused.
    std::vector<std::string> AudioLines() const {
        std::vector<std::string> out;
        for (const std::string& line : logged_) {
            if (line.rfind("Audio:", 0) == 0)
                out.push_back(line);
        }
        return out;
    }

    World world_{1};
    OpenAlDevice* device_ = nullptr;
    std::vector<std::string> logged_;
    int sink_ = world_.Logger().AddSink([this](std::string_view line) { logged_.emplace_back(line); });
};

TEST_F(OpenAlDeviceTest, EverySourceGetsAnOpenAlSourceWithItsClip) {
    AudioSource& a = MakeSource(Tone("a", 1.0f));
    AudioSource& b = MakeSource(Tone("b", 1.0f));
    world_.Step(1.0f / 60.0f);
    EXPECT_TRUE(device_->StateOf(a).exists);
    EXPECT_TRUE(device_->StateOf(a).hasClip);
    EXPECT_TRUE(device_->StateOf(b).exists);
    EXPECT_EQ(device_->BufferCount(), 2u);
}

TEST_F(OpenAlDeviceTest, PlayAndStopAreMirrored) {
    AudioSource& s = MakeSource(Tone("music", 2.0f));
    world_.Step(1.0f / 60.0f);
    EXPECT_FALSE(device_->StateOf(s).playing);
    s.Play();
    EXPECT_TRUE(device_->StateOf(s).playing);
    s.Stop();
    EXPECT_FALSE(device_->StateOf(s).playing);
}

TEST_F(OpenAlDeviceTest, ASourceThatPlaysOnCreationPlaysAtOnce) {
    AudioSource& s = MakeSource(Tone("loop", 2.0f), true);
    world_.Step(1.0f / 60.0f);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_TRUE(device_->StateOf(s).playing);
}

TEST_F(OpenAlDeviceTest, VolumePitchAndLoopingAreMirrored) {
    AudioSource& s = MakeSource(Tone("pop", 1.0f));
    world_.Step(1.0f / 60.0f);
    s.SetVolume(0.25f);
    s.SetPitch(1.6f);
    s.SetLoop(true);
    auto state = device_->StateOf(s);
    EXPECT_FLOAT_EQ(state.gain, 0.25f);
    EXPECT_FLOAT_EQ(state.pitch, 1.6f);
    EXPECT_TRUE(state.looping);
    s.SetLoop(false);
    EXPECT_FALSE(device_->StateOf(s).looping);
}

TEST_F(OpenAlDeviceTest, ASeekMovesTheOpenAlOffset) {
    AudioSource& s = MakeSource(Tone("music", 4.0f));
    world_.Step(1.0f / 60.0f);
    s.SetTime(2.5f);
    s.Play();
    EXPECT_NEAR(device_->StateOf(s).offset, 2.5f, 0.05f);
    s.SetTime(1.0f);
    EXPECT_NEAR(device_->StateOf(s).offset, 1.0f, 0.05f);
}

TEST_F(OpenAlDeviceTest, APitchOfZeroPausesAndAPositiveOneResumes) {
    AudioSource& s = MakeSource(Tone("music", 2.0f));
    world_.Step(1.0f / 60.0f);
    s.Play();
    s.SetPitch(0.0f);
    EXPECT_TRUE(device_->StateOf(s).paused);
    s.SetPitch(1.0f);
    EXPECT_TRUE(device_->StateOf(s).playing);
}

TEST_F(OpenAlDeviceTest, ANewClipReplacesTheBufferAndStops) {
    AudioSource& s = MakeSource(Tone("one", 1.0f));
    world_.Step(1.0f / 60.0f);
    s.Play();
    s.SetClip(Tone("two", 1.0f));
    EXPECT_FALSE(device_->StateOf(s).playing);
    EXPECT_TRUE(device_->StateOf(s).hasClip);
    EXPECT_EQ(device_->BufferCount(), 2u);
}

TEST_F(OpenAlDeviceTest, ADestroyedSourceLeavesOpenAl) {
    AudioSource& s = MakeSource(Tone("gone", 1.0f));
    world_.Step(1.0f / 60.0f);
    ASSERT_TRUE(device_->StateOf(s).exists);
    const AudioSource* address = &s;
    world_.Destroy(s.Node());
    world_.Step(1.0f / 60.0f);
    EXPECT_FALSE(device_->StateOf(*address).exists);
    EXPECT_TRUE(device_->Sources().empty());
}

// Minutes of streamed music are not read in one frame: a slice per frame, and the source that plays
// it starts once it is whole, where the engine's clock has got to.
TEST_F(OpenAlDeviceTest, AStreamedClipIsReadASlicePerFrameAndItsSourceStartsWhenWhole) {
    auto stream = std::make_shared<ToneStream>();
    const std::size_t count = 22050 * 10;
    auto clip = std::make_shared<const AudioClip>("music", count, 22050, stream);
    AudioSource& s = MakeSource(clip);
    s.Play();
    EXPECT_FALSE(device_->StateOf(s).hasClip);
    EXPECT_EQ(device_->PendingClips(), 1u);
    EXPECT_EQ(stream->reads, 0);
    int frames = 0;
    while (device_->PendingClips() > 0 && frames < 100) {
        world_.Step(1.0f / 60.0f);
        device_->Sync();
        ++frames;
    }
    EXPECT_GT(frames, 1);
    EXPECT_EQ(device_->PendingClips(), 0u);
    const auto state = device_->StateOf(s);
    EXPECT_TRUE(state.hasClip);
    EXPECT_TRUE(state.playing);
    EXPECT_NEAR(state.offset, s.Time(), 0.05f);
    // A second source of the same clip shares the buffer at once.
    AudioSource& again = MakeSource(clip);
    EXPECT_TRUE(device_->StateOf(again).hasClip);
    EXPECT_EQ(device_->BufferCount(), 1u);
}

// The main track is asked for first and is long; the fever's short loop, asked for after it, must
// not wait behind all of it: a fever a few seconds into the first game would pass unheard.
TEST_F(OpenAlDeviceTest, AShortStreamedClipIsNotHeldBackByALongOneAskedForFirst) {
    AudioSource& music = MakeSource(Stream("music", 112.0f));
    music.Play();
    AudioSource& loop = MakeSource(Stream("loop", 2.0f));
    loop.Play();
    ASSERT_EQ(device_->PendingClips(), 2u);
    world_.Step(1.0f / 60.0f);
    device_->Sync();
    EXPECT_TRUE(device_->StateOf(loop).hasClip);
    EXPECT_TRUE(device_->StateOf(loop).playing);
    EXPECT_FALSE(device_->StateOf(music).hasClip);
    ReadStreamsWhole();
    EXPECT_TRUE(device_->StateOf(music).playing);
}

// OpenAL keeps an error until it is asked for, whichever call made it: one left by an earlier call is
// never read as a later source's or clip's failure.
struct LeftoverCase {
    const char* name;
    void (*leave)(AudioSource& playing);
};

class OpenAlLeftoverErrorTest : public OpenAlDeviceTest,
                                public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(OpenAlLeftoverErrorTest, IsNotReadAsALaterSourceOrClipFailing) {
    AudioSource& playing = MakeSource(Tone("music", 2.0f));
    world_.Step(1.0f / 60.0f);
    playing.Play();
    GetParam().leave(playing);
    AudioSource& effect = MakeSource(Tone("pop", 0.5f));
    EXPECT_TRUE(device_->StateOf(effect).exists);
    EXPECT_TRUE(device_->StateOf(effect).hasClip);
    AudioSource& track = MakeSource(Stream("track", 2.0f));
    track.Play();
    GetParam().leave(playing);
    ReadStreamsWhole();
    EXPECT_TRUE(device_->StateOf(track).hasClip);
    EXPECT_TRUE(device_->StateOf(track).playing);
    EXPECT_EQ(AudioLines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, OpenAlLeftoverErrorTest,
    ::testing::Values(LeftoverCase{"AStrayCallOnANameOpenAlNeverMade",
                                   [](AudioSource&) { alSourcef(0x7fff, AL_GAIN, 1.0f); }},
                      LeftoverCase{"ASeekToTheEndOfAPlayingClip",
                                   [](AudioSource& playing) {
                                       playing.Play();
                                       playing.SetTime(playing.Clip()->Length());
                                   }}),
    [](const ::testing::TestParamInfo<LeftoverCase>& p) { return std::string(p.param.name); });

// What the engine asks of a source, in the ways OpenAL refuses when mirrored word for word: the device
// leaves OpenAL with no error after each, and the source plays what the engine says.
TEST_F(OpenAlDeviceTest, NoEngineRequestLeavesAnOpenAlError) {
    AudioSource& once = MakeSource(Tone("once", 1.0f));
    AudioSource& loop = MakeSource(Tone("loop", 1.0f));
    loop.SetLoop(true);
    AudioSource& track = MakeSource(Stream("track", 3.0f));
    world_.Step(1.0f / 60.0f);
    alGetError();
    once.Play();
    once.SetTime(once.Clip()->Length());
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << "a seek to the end of a playing clip";
    EXPECT_FALSE(device_->StateOf(once).playing) << "nothing is left of it to play";
    loop.Play();
    loop.SetTime(loop.Clip()->Length());
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << "a seek to the end of a playing loop";
    EXPECT_TRUE(device_->StateOf(loop).playing) << "a loop goes on from its start";
    track.SetTime(1.5f);
    track.Play();
    track.SetTime(1.0f);
    track.SetPitch(0.0f);
    track.SetPitch(1.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << "a seek, a play and a pause of a clip still being read";
    EXPECT_FALSE(device_->StateOf(track).playing) << "it waits for its clip";
    ReadStreamsWhole();
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << "the clip handed to its waiting source";
    const auto state = device_->StateOf(track);
    EXPECT_TRUE(state.hasClip);
    EXPECT_TRUE(state.playing);
    EXPECT_NEAR(state.offset, track.Time(), 0.05f);
}

}  // namespace
}  // namespace tumbler
