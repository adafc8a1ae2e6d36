// The input digest: flags, normalised position and deltas, registered UI surfaces, the screenshot key.

#include <gtest/gtest.h>

#include <string>

#include "platform/InputState.h"
#include "platform/Screen.h"
#include "platform/ScreenCapture.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/UIRect.h"
#include "shell/EasyInput.h"
#include "support/LogCapture.h"

namespace tumbler {
namespace {

// A 1000 x 2000 screen with the input component created first, and a canvas at the same reference
// size whose 200 x 200 button covers the pixels (400..600, 900..1100).
class EasyInputTest : public ::testing::Test {
protected:
    static constexpr Vec2 kOnButton{500, 1000};
    static constexpr Vec2 kGameArea{100, 100};

    EasyInputTest() : log_(world.Logger()) {
        world.Service<Screen>().Set(1000, 2000);
        input = &world.CreateNode("Input").AddComponent<EasyInput>();
        SceneNode& canvasNode = world.CreateNode("Canvas");
        canvasNode.AddComponent<Canvas>().referenceResolution = {1000, 2000};
        raycaster = &canvasNode.AddComponent<GraphicRaycaster>();
        SceneNode& button = world.CreateNode("Button", &canvasNode);
        button.AddComponent<UIRect>().sizeDelta = {200, 200};
        button.AddComponent<Button>();
    }

    InputState& Pointer() { return world.Service<InputState>(); }
    // One frame in which the host reports what `act` does.
    template <class Act>
    void Frame(Act act) {
        Pointer().BeginFrame();
        act(Pointer());
        world.Step(1.0f / 60.0f);
    }
    void Down(Vec2 p) {
        Frame([&](InputState& s) { s.OnPointerDown(p); });
    }
    void Move(Vec2 p) {
        Frame([&](InputState& s) { s.OnPointerMove(p); });
    }
    void Up(Vec2 p) {
        Frame([&](InputState& s) { s.OnPointerUp(p); });
    }
    static void ExpectFlags(bool touched, bool touching, bool released) {
        EXPECT_EQ(EasyInput::Touched(), touched);
        EXPECT_EQ(EasyInput::Touching(), touching);
        EXPECT_EQ(EasyInput::Released(), released);
    }

    World world;
    World::Scope current{world};  // the test reads the digest between the world's frames
    test::LogCapture log_;
    EasyInput* input = nullptr;
    GraphicRaycaster* raycaster = nullptr;
};

TEST_F(EasyInputTest, AFrameWithoutActivityGivesThePositionOnly) {
    Move({250, 500});
    ExpectFlags(false, false, false);
    EXPECT_FLOAT_EQ(EasyInput::NormalizedX(), 0.25f);
    EXPECT_FLOAT_EQ(EasyInput::NormalizedY(), 0.25f);
    EXPECT_EQ(EasyInput::NormalizedDeltaX(), 0.0f);
    EXPECT_EQ(EasyInput::NormalizedDeltaY(), 0.0f);
    EXPECT_FALSE(EasyInput::SwipedLeft() || EasyInput::SwipedRight() || EasyInput::SwipedUp() ||
                 EasyInput::SwipedDown());
}

TEST_F(EasyInputTest, APressAndDragFollowTheMovementInScreenWidths) {
    Down({100, 100});
    ExpectFlags(true, true, false);
    EXPECT_EQ(EasyInput::NormalizedDeltaX(), 0.0f);
    EXPECT_EQ(EasyInput::NormalizedDeltaY(), 0.0f);

    Move({600, 100});  // half the width to the right
    ExpectFlags(false, true, false);
    EXPECT_FLOAT_EQ(EasyInput::NormalizedDeltaX(), 0.5f);
    EXPECT_EQ(EasyInput::NormalizedDeltaY(), 0.0f);

    Move({600, 200});  // 100 pixels down: a tenth of the width, not a twentieth of the height
    EXPECT_EQ(EasyInput::NormalizedDeltaX(), 0.0f);
    EXPECT_FLOAT_EQ(EasyInput::NormalizedDeltaY(), 0.1f);
    EXPECT_FLOAT_EQ(EasyInput::NormalizedY(), 0.1f);

    // The digest holds until the next refresh, whatever the host reports meanwhile.
    Pointer().BeginFrame();
    Pointer().OnPointerUp({900, 900});
    ExpectFlags(false, true, false);
    EXPECT_FLOAT_EQ(EasyInput::NormalizedDeltaY(), 0.1f);

    world.Step(1.0f / 60.0f);
    ExpectFlags(false, false, true);
    EXPECT_EQ(EasyInput::NormalizedDeltaX(), 0.0f);
    EXPECT_FLOAT_EQ(EasyInput::NormalizedX(), 0.9f);

    Move({900, 900});
    ExpectFlags(false, false, false);
}

TEST_F(EasyInputTest, ATapWithinOneFrameIsTouchedAndReleasedOnce) {
    Frame([](InputState& s) {
        s.OnPointerDown(kGameArea);
        s.OnPointerUp(kGameArea);
    });
    ExpectFlags(true, true, true);
    Move(kGameArea);
    ExpectFlags(false, false, false);
}

TEST_F(EasyInputTest, APressOnARegisteredSurfaceIsNotAGamePressButItsReleaseIs) {
    struct Case {
        const char* name;
        bool registered;
        bool blocked;
    };
    // Unregistered first: a registration lasts as long as the input component.
    for (const Case& c : {Case{"not registered", false, false}, Case{"registered", true, true}}) {
        SCOPED_TRACE(c.name);
        if (c.registered)
            EasyInput::AddGraphicsRaycaster(raycaster);
        Down(kOnButton);
        ExpectFlags(!c.blocked, !c.blocked, false);
        Move(kOnButton);
        ExpectFlags(false, !c.blocked, false);
        Up(kOnButton);
        ExpectFlags(false, false, true);
    }
}

TEST_F(EasyInputTest, DraggingOntoASurfaceStopsTouchingButKeepsTheDelta) {
    EasyInput::AddGraphicsRaycaster(raycaster);
    EasyInput::AddGraphicsRaycaster(raycaster);  // twice counts twice, harmlessly
    Down({500, 1300});
    ExpectFlags(true, true, false);
    Move(kOnButton);
    ExpectFlags(false, false, false);
    EXPECT_FLOAT_EQ(EasyInput::NormalizedDeltaY(), -0.3f);
    Move({500, 1300});  // back off the button, still held
    ExpectFlags(false, true, false);
    EXPECT_FLOAT_EQ(EasyInput::NormalizedDeltaY(), 0.3f);
}

TEST_F(EasyInputTest, PRequestsAScreenshotAtThreeTimesTheResolution) {
    struct Case {
        float realSeconds;  // real time of the frame in which P goes down
        const char* file;
    };
    // Rounded milliseconds, at least six digits.
    for (const Case& c :
         {Case{12.3456f, "./screenshot_012346.png"}, Case{1234.5678f, "./screenshot_1234568.png"}}) {
        World w;
        w.Logger().SetEchoToStderr(false);
        w.CreateNode("Input").AddComponent<EasyInput>();
        InputState& keys = w.Service<InputState>();
        w.Step(1.0f / 60.0f);
        EXPECT_TRUE(w.Service<ScreenCapture>().Pending().empty());
        keys.BeginFrame();
        keys.OnKeyDown("P");
        w.Clock().SetTimeScale(0.0f);  // the name counts real time, not game time
        w.Step(c.realSeconds - 1.0f / 60.0f);
        const auto& pending = w.Service<ScreenCapture>().Pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].fileName, c.file);
        EXPECT_EQ(pending[0].sizeMultiplier, 3);
    }
}

// Reads the digest in its own per-frame update, as the game does.
struct DigestReader : Component {
    bool sawTouch = false;
    void Update() override { sawTouch = EasyInput::Touched(); }
};

TEST_F(EasyInputTest, AReaderCreatedAfterTheDigestSeesATouchInItsFrame) {
    auto& reader = world.CreateNode("Game").AddComponent<DigestReader>();
    Down(kGameArea);
    EXPECT_TRUE(reader.sawTouch);
    Move(kGameArea);
    EXPECT_FALSE(reader.sawTouch);
}

TEST_F(EasyInputTest, TheInstanceAndTheRegistrationsGoWithTheComponent) {
    EasyInput::AddGraphicsRaycaster(raycaster);
    EasyInput::AddGraphicsRaycaster(nullptr);
    EXPECT_EQ(EasyInput::Instance(), input);
    EXPECT_EQ(EasyInput::GraphicRaycasters().size(), 1u);
    world.Destroy(input->Node());
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(EasyInput::Instance(), nullptr);
    EXPECT_TRUE(EasyInput::GraphicRaycasters().empty());
}

// Each world has a digest of its own: a touch in one is no touch in another stepped beside it.
TEST_F(EasyInputTest, AnotherWorldKeepsADigestAndRegistrationsOfItsOwn) {
    EasyInput::AddGraphicsRaycaster(raycaster);
    World other;
    other.Service<Screen>().Set(1000, 2000);
    EasyInput& otherInput = other.CreateNode("Input").AddComponent<EasyInput>();
    Down(kGameArea);
    other.Step(1.0f / 60.0f);
    ExpectFlags(true, true, false);
    EXPECT_EQ(EasyInput::Instance(), input);
    World::Scope inOther(other);
    ExpectFlags(false, false, false);
    EXPECT_EQ(EasyInput::Instance(), &otherInput);
    EXPECT_TRUE(EasyInput::GraphicRaycasters().empty());
}

}  // namespace
}  // namespace tumbler
