// The haptics switch: the service switched on at creation, requests dropped while off, the switch
// in the save store across restarts.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "StoreWorld.h"
#include "platform/HeadlessHaptics.h"
#include "shell/EasyHaptic.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

// Each static request is paired with the kind of feedback it should cause, and a headless device
// counts what arrives. The fixture can start the program again on the same folder, so a switch
// stored by one run is read by the next. Creating the component turns haptics on, and the stored
// choice takes effect only when it is applied afterwards, the order the tests rely on.
struct Feedback {
    void (*request)();
    HapticKind kind;
};
constexpr Feedback kAllFeedback[] = {
    {&EasyHaptic::Warning, HapticKind::Warning},     {&EasyHaptic::Failure, HapticKind::Failure},
    {&EasyHaptic::Success, HapticKind::Success},     {&EasyHaptic::Light, HapticKind::LightImpact},
    {&EasyHaptic::Medium, HapticKind::MediumImpact}, {&EasyHaptic::Heavy, HapticKind::HeavyImpact},
    {&EasyHaptic::Selection, HapticKind::Selection},
};

class EasyHapticTest : public ::testing::Test {
protected:
    EasyHapticTest() { Start(); }

    // A run of the program: the save store, the haptics component, then the stored switch applied
    // as the start-up code does.
    void Start(bool serviceOffBefore = false) {
        // The old world goes before its successor is built on the same folder. Assigning alone
        // would construct the new one while the old still existed.
        env.reset();
        env = std::make_unique<test::StoreWorld>(folder.path);
        auto device = std::make_unique<HeadlessHaptics>(env->world);
        // The plain pointer is taken before ownership moves to the world, and it is good until the
        // next start replaces that world.
        haptics = device.get();
        // The device's state is set before the component exists, so a test can see creation turn
        // it from off to on.
        haptics->SetEnabled(!serviceOffBefore);
        env->world.SetService<Haptics>(std::move(device));
        env->AddSaveData();
        component = &env->world.CreateNode("Haptics").AddComponent<EasyHaptic>();
    }
    // With nothing stored the fallback of 1 means on. Applying the switch also stores it, so a
    // first start leaves a 1 behind.
    static void ApplyStored() { EasyHaptic::SetEnabled(EasySaveData::GetIntValue("HapticsEnabled", 1) == 1); }
    static void RequestAll() {
        for (const Feedback& f : kAllFeedback)
            f.request();
    }

    test::TempDir folder;
    std::unique_ptr<test::StoreWorld> env;
    HeadlessHaptics* haptics = nullptr;
    EasyHaptic* component = nullptr;
};

TEST_F(EasyHapticTest, CreationSwitchesTheServiceOn) {
    Start(true);
    EXPECT_EQ(EasyHaptic::Instance(), component);
    EXPECT_TRUE(EasyHaptic::GetEnabled());
    EXPECT_TRUE(haptics->Enabled());
}

TEST_F(EasyHapticTest, OnAFirstStartHapticsAreOnAndStoredAsOne) {
    ApplyStored();
    EXPECT_TRUE(EasyHaptic::GetEnabled());
    EXPECT_EQ(EasySaveData::GetIntValue("HapticsEnabled", -1), 1);
    // The value is written even though it equals the fallback.
    EXPECT_EQ(env->writes.size(), 1u);
    for (const Feedback& f : kAllFeedback) {
        const int before = haptics->Count(f.kind);
        f.request();
        EXPECT_EQ(haptics->Count(f.kind), before + 1) << HapticKindName(f.kind);
    }
    EXPECT_EQ(haptics->Total(), 7);
}

TEST_F(EasyHapticTest, TurnedOffHapticsStayOffAfterARestart) {
    ApplyStored();
    EasyHaptic::SetEnabled(false);
    EXPECT_EQ(EasySaveData::GetIntValue("HapticsEnabled", -1), 0);
    RequestAll();
    EXPECT_EQ(haptics->Total(), 0);

    // A restart brings a new device whose count begins at zero, so the total at the end covers
    // this run alone.
    Start();
    EXPECT_TRUE(EasyHaptic::GetEnabled());  // until the stored choice is applied
    ApplyStored();
    EXPECT_FALSE(EasyHaptic::GetEnabled());
    RequestAll();
    EXPECT_EQ(haptics->Total(), 0);
}

TEST_F(EasyHapticTest, TogglingLeavesOneCell) {
    // Four changes make four writes but must update one cell in place. Appending a cell each time
    // would leave four, and the last value, on, has to win.
    for (bool value : {false, true, false, true})
        EasyHaptic::SetEnabled(value);
    const auto& cells = EasySaveData::Instance()->intCells;
    EXPECT_EQ(
        std::count_if(cells.begin(), cells.end(), [](const IntCell& c) { return c.Id == "HapticsEnabled"; }),
        1);
    EXPECT_EQ(EasySaveData::GetIntValue("HapticsEnabled", -1), 1);
    EXPECT_EQ(env->writes.size(), 4u);
}

TEST_F(EasyHapticTest, WithoutTheComponentRequestsGoNowhere) {
    env->world.Destroy(component->Node());
    env->world.Step(0.016f);
    EXPECT_EQ(EasyHaptic::Instance(), nullptr);
    RequestAll();
    // The device belongs to the world, not to the destroyed node, so its count can still be read.
    EXPECT_EQ(haptics->Total(), 0);
}

}  // namespace
}  // namespace tumbler
