// The OpenAL device against OpenAL Soft's silent null driver: each engine source's state is read
// back from OpenAL itself.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>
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

    World world_{1};
    OpenAlDevice* device_ = nullptr;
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

}  // namespace
}  // namespace tumbler
