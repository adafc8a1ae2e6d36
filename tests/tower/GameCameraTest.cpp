// The camera components: the continuous shake on real time, the timed shake that blocks it, the
// fades of the overlay, the one rig that takes over a later rig's placement, the user-interface
// camera and the fade image.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/Camera.h"
#include "platform/PreferenceStore.h"
#include "platform/Routine.h"
#include "platform/World.h"
#include "platform/ui/Image.h"
#include "support/Approx.h"
#include "tower/EasyGameCamera.h"
#include "tower/EasyGameFade.h"
#include "tower/EasyUICamera.h"
#include "tower/LookSettings.h"

namespace tumbler {
namespace {

using test::Near;

constexpr float kFrame = 1.0f / 64.0f;  // exact in binary: timers add up without rounding

class GameCamera : public ::testing::Test {
protected:
    GameCamera() {
        rig.SetPosition({0.0f, 20.0f, -28.0f});
        // The rig stays inactive until the camera and the fade material are assigned, so its
        // creation step finds both.
        rig.SetActive(false);
        Camera& camera = world.CreateNode("Camera", &rig).AddComponent<Camera>();
        cameraRig = &rig.AddComponent<EasyGameCamera>();
        cameraRig->m_camera = &camera;
        cameraRig->m_fade = fade;
        rig.SetActive(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(kFrame);
    }
    // The shake is written to the camera's local position, so this reads it apart from the rig's
    // placement.
    Vec3 Offset() const { return cameraRig->Camera()->Node().LocalPosition(); }
    double Now() const { return world.Clock().RealtimeSinceStartup(); }

    World world;
    World::Scope current{world};  // the test reaches the rig through its static members
    SceneNode& rig = world.CreateNode("Rig");
    EasyGameCamera* cameraRig = nullptr;
    std::shared_ptr<Material> fade = std::make_shared<Material>();
};

TEST_F(GameCamera, IsTheOneRigWhileItLives) {
    EXPECT_EQ(EasyGameCamera::Instance(), cameraRig);
    EXPECT_EQ(cameraRig->Fade(), fade);
    {
        World other;
        World::Scope inOther(other);
        EXPECT_EQ(EasyGameCamera::Instance(), nullptr) << "another world has a rig of its own or none";
        EasyGameCamera::SetShakeStrength({1.0f, 1.0f, 1.0f});
    }
    EXPECT_EQ(cameraRig->ShakeStrength(), Vec3::Zero());
    world.Destroy(rig);
    Frames(1);
    EXPECT_EQ(EasyGameCamera::Instance(), nullptr);
}

TEST_F(GameCamera, WithoutStrengthTheCameraSitsExactlyOnTheRig) {
    // The camera starts off centre, so zero strength has to bring it back, not just leave it
    // alone.
    cameraRig->Camera()->Node().SetLocalPosition({1.0f, 2.0f, 3.0f});
    EasyGameCamera::SetShakeFrequency({30.0f, 40.0f, 50.0f});
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        ASSERT_EQ(Offset(), Vec3::Zero());
    }
}

TEST_F(GameCamera, TheContinuousShakeFollowsRealTimeOnEachAxis) {
    EasyGameCamera::SetShakeStrength({0.25f, 0.0f, 0.0f});
    EasyGameCamera::SetShakeFrequency({15.0f, 15.0f, 15.0f});
    world.Clock().SetTimeScale(0.0f);  // real time, not game time
    float lowest = 0.0f, highest = 0.0f;
    // 64 frames are one second. The frequency is in radians a second, so 15 gives about 2.4
    // swings, enough to come near both ends of the 0.25 range.
    for (int i = 0; i < 64; ++i) {
        Frames(1);
        const Vec3 offset = Offset();
        ASSERT_NEAR(offset.x, 0.25f * static_cast<float>(std::sin(Now() * 15.0)), 1e-5f);
        ASSERT_EQ(offset.y, 0.0f);
        ASSERT_EQ(offset.z, 0.0f);
        lowest = std::min(lowest, offset.x);
        highest = std::max(highest, offset.x);
    }
    EXPECT_LT(lowest, -0.2f);
    EXPECT_GT(highest, 0.2f);
}

TEST_F(GameCamera, ATimedShakeFadesOutAndKeepsTheContinuousShakeOffUntilItEnds) {
    EasyGameCamera::SetShakeStrength({1.0f, 1.0f, 1.0f});
    EasyGameCamera::SetShakeFrequency({20.0f, 20.0f, 20.0f});
    // The continuous shake is already running here, so the timed one has to displace it.
    Frames(1);
    const Vec3 strength{0.5f, 0.3f, 0.0f};
    const Vec3 frequency{40.0f, 25.0f, 10.0f};
    const float duration = 0.25f;  // 16 frames
    EasyGameCamera::Shake(strength, frequency, duration);
    float timer = kFrame;  // its first frame ran at once
    // The timer starts at 1/64 and 15 more frames bring it to 0.25, the full duration. Halfway, at
    // 0.125, the fade factor is cos(45 degrees), about 0.71; at the end it is zero.
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        timer += kFrame;
        // Still blocked on the frame where the timer reaches the duration; the block is lifted one
        // frame later.
        ASSERT_TRUE(cameraRig->ContinuousShakeBlocked()) << "frame " << i;
        const float fadeOut = std::cos(timer / duration * kPi * 0.5f);
        const Vec3 expected{strength.x * std::sin(timer * frequency.x) * fadeOut,
                            strength.y * std::sin(timer * frequency.y) * fadeOut, 0.0f};
        ASSERT_TRUE(Near(Offset(), expected, 1e-4f)) << "frame " << i;
    }
    EXPECT_LT(Offset().Length(), 0.05f);  // near zero at the end
    Frames(1);
    EXPECT_FALSE(cameraRig->ContinuousShakeBlocked());
    const float t = static_cast<float>(Now());
    // The block must be lifted before the continuous shake is worked out in the frame, or the
    // camera would keep a stale offset for one more frame.
    EXPECT_TRUE(Near(Offset(), Vec3::One() * std::sin(t * 20.0f), 1e-3f));  // taken over that same frame
}

TEST_F(GameCamera, OverlappingTimedShakesBlockUntilTheLastEnds) {
    EasyGameCamera::Shake({1, 1, 1}, {10, 10, 10}, 0.1f);
    EasyGameCamera::Shake({1, 1, 1}, {10, 10, 10}, 0.5f);
    // 10 frames are about 0.16 seconds, so the 0.1 second shake is over and the 0.5 second one is
    // not. A single flag cleared by the first to end would fail here. After 40 frames both are
    // over.
    Frames(10);
    EXPECT_TRUE(cameraRig->ContinuousShakeBlocked());
    Frames(30);
    EXPECT_FALSE(cameraRig->ContinuousShakeBlocked());
}

TEST_F(GameCamera, AShortFadeOutAndInFlashesWhiteAndEndsFullyClear) {
    // The overlay stays white all the way and only its alpha moves: a flash that never greys.
    const ColorF transparentWhite{1.0f, 1.0f, 1.0f, 0.0f};
    Frames(1);                         // a frame's delta for the fade's first step, which runs at once
    EasyGameCamera::FadeOut(0.0625f);  // 4 frames
    // The first step has run inside the call: one frame of 1/64 out of 4/64 gives a quarter of the
    // alpha.
    EXPECT_EQ(fade->color, (ColorF{1.0f, 1.0f, 1.0f, 0.25f}));
    Frames(3);
    EXPECT_EQ(fade->color, ColorF::White());
    // One spare frame lets the fade-out finish, so the two fades do not write the same colour
    // together.
    Frames(1);
    EasyGameCamera::FadeIn(0.0625f);
    // FadeIn also takes its first step at once: alpha 0.75, then 0.5 and 0.25 after these two
    // frames.
    Frames(2);
    EXPECT_EQ(fade->color, (ColorF{1.0f, 1.0f, 1.0f, 0.25f}));
    // More frames than the fade needs, so the alpha must stop at zero and not pass it.
    Frames(5);
    EXPECT_EQ(fade->color, transparentWhite);
}

// The game's flash around a change of look: a fade out started by the ball's physics step (whose
// delta is the fixed step's), then, from a routine 0.05 s later, the fade in.
class FlashAroundTheLook : public Component {
public:
    bool armed = false;
    void FixedUpdate() override {
        if (!armed)
            return;
        armed = false;
        StartRoutine(Flash());
    }

private:
    Routine Flash() {
        EasyGameCamera::FadeOut(0.05f);
        co_await WaitSeconds{0.05f};
        EasyGameCamera::FadeIn(0.05f);
    }
};

// A phone under load: frames as long as the whole fade or longer, up to the clock's clamp. The fade in
// starts while the fade out still has its last step to run; the overlay must end clear anyway.
TEST_F(GameCamera, AFadeInStartedBehindAnUnfinishedFadeOutEndsClearAtAnyFrameLength) {
    const ColorF transparentWhite{1.0f, 1.0f, 1.0f, 0.0f};
    FlashAroundTheLook& flash = world.CreateNode("Flash").AddComponent<FlashAroundTheLook>();
    for (const float frame : {1.0f / 60.0f, 0.05f, 1.0f / 15.0f, 0.1f, 1.0f / 3.0f}) {
        SCOPED_TRACE(frame);
        flash.armed = true;
        for (int i = 0; i < 8; ++i)
            world.Step(frame);
        EXPECT_FALSE(flash.armed);
        EXPECT_EQ(fade->color, transparentWhite);
    }
}

TEST_F(GameCamera, ATimedShakeOverrunByALongFrameEndsWithoutAnOffset) {
    // Frames of 0.3 s against a shake of 0.25 s: the one step it gets lands past its end, where the
    // fall-off must be zero, not the cosine swung back to a full-strength offset.
    world.Step(0.3f);
    EasyGameCamera::Shake({1.0f, 1.0f, 1.0f}, {10.0f, 10.0f, 10.0f}, 0.25f);
    EXPECT_LT(Offset().Length(), 1e-5f);
}

TEST_F(GameCamera, WithReducedMotionNothingShakesAndNothingFlashes) {
    EasyGameCamera::SetShakeStrength({1.0f, 1.0f, 1.0f});
    EasyGameCamera::SetShakeFrequency({20.0f, 20.0f, 20.0f});
    Frames(3);
    ASSERT_NE(Offset(), Vec3::Zero()) << "the fixture must shake before the setting is on";

    look::Set(world, look::kReducedMotion, true);
    EXPECT_EQ(world.Service<PreferenceStore>().GetInt(look::kReducedMotion), 1);
    const ColorF before = fade->color;
    EasyGameCamera::Shake({0.5f, 0.5f, 0.5f}, {40.0f, 40.0f, 40.0f}, 0.25f);
    EasyGameCamera::FadeOut(0.0625f);
    // 20 frames outlast both the shake of 16 and the fade of 4, so neither can show up late.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        ASSERT_EQ(Offset(), Vec3::Zero()) << "frame " << i;
        ASSERT_EQ(fade->color, before) << "frame " << i;
    }
    look::Set(world, look::kReducedMotion, false);
    // The strength and frequency set at the start are still held, so nothing has to be set again.
    Frames(1);
    EXPECT_NE(Offset(), Vec3::Zero()) << "the shake comes back when the setting is off";
}

TEST_F(GameCamera, AFadeOfNoDurationChangesNothing) {
    // Red is neither end of a fade, so a single write by either call would show.
    fade->color = ColorF::Red();
    EasyGameCamera::FadeOut(0.0f);
    EasyGameCamera::FadeIn(-1.0f);
    Frames(3);
    EXPECT_EQ(fade->color, ColorF::Red());
}

TEST_F(GameCamera, ASecondRigHandsItsPlacementToTheFirstAndRemovesItself) {
    SceneNode& holder = world.CreateNode("Holder");
    // The holder's scale of 2 separates the two readings of the second rig's size: its local scale
    // is 1.5, its world scale 3. The first rig must take over the local one.
    holder.SetLocalScale(Vec3::One() * 2.0f);
    SceneNode& second = world.CreateNode("SecondRig", &holder);
    second.SetPosition({4.0f, 5.0f, 6.0f});
    second.SetEulerAngles({35.0f, 10.0f, 0.0f});
    second.SetLocalScale({1.5f, 1.5f, 1.5f});
    // The node is active, so the creation step runs inside this call; placement and removal can be
    // checked without a frame.
    second.AddComponent<EasyGameCamera>();
    EXPECT_EQ(EasyGameCamera::Instance(), cameraRig);
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_TRUE(Near(rig.Position(), {4.0f, 5.0f, 6.0f}));
    EXPECT_TRUE(test::SameRotation(rig.Rotation(), Quat::Euler(35.0f, 10.0f, 0.0f)));
    EXPECT_EQ(rig.LocalScale(), (Vec3{1.5f, 1.5f, 1.5f}));
    Frames(1);
    EXPECT_EQ(world.FindNode("SecondRig"), nullptr);
}

TEST(UICamera, PublishesTheCameraOnItsNodeWhileItLives) {
    World world;
    World::Scope current(world);
    SceneNode& node = world.CreateNode("UICamera");
    node.SetActive(false);
    Camera& camera = node.AddComponent<Camera>();
    auto& ui = node.AddComponent<EasyUICamera>();
    EXPECT_EQ(EasyUICamera::Instance(), nullptr);
    node.SetActive(true);
    EXPECT_EQ(EasyUICamera::Instance(), &ui);
    EXPECT_EQ(ui.Camera(), &camera);
    world.Destroy(node);
    world.Step(kFrame);
    EXPECT_EQ(EasyUICamera::Instance(), nullptr);
}

TEST(GameFade, AlphaKeepsTheImagesAuthoredColour) {
    World world;
    World::Scope current(world);
    EXPECT_EQ(EasyGameFade::Image(), nullptr);
    EasyGameFade::SetAlpha(0.5f);  // no fade: nothing happens
    SceneNode& node = world.CreateNode("Fade");
    node.SetActive(false);
    Image& image = node.AddComponent<Image>();
    image.color = {0.2f, 0.4f, 0.6f, 1.0f};
    node.AddComponent<EasyGameFade>();
    node.SetActive(true);
    EXPECT_EQ(EasyGameFade::Image(), &node);
    EasyGameFade::SetAlpha(0.3f);
    EXPECT_EQ(image.color, (ColorF{0.2f, 0.4f, 0.6f, 0.3f}));
    image.color = ColorF::Black();
    EasyGameFade::SetAlpha(0.0f);
    EXPECT_EQ(image.color, (ColorF{0.2f, 0.4f, 0.6f, 0.0f}));
    world.Destroy(node);
    world.Step(kFrame);
    EXPECT_EQ(EasyGameFade::Image(), nullptr);
}

}  // namespace
}  // namespace tumbler
