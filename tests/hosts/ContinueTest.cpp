// The press after a continue, in the real scene at the runner's frame rates: the continue control,
// taken as the input script's "button" takes it (no finger on the screen), leaves the next tap a
// smash; a finger still down when the continue is taken smashes nothing until it is lifted.

#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/GameProbe.h"
#include "hosts/headless/HeadlessSession.h"
#include "platform/FrameEvents.h"
#include "platform/InputState.h"
#include "platform/Screen.h"
#include "platform/World.h"

namespace tumbler {
namespace {

struct ContinueCase {
    const char* name;
    double fps;
    bool heldThroughTheContinue;  // else the finger was lifted before the control was pressed
};

class AfterTheContinue : public ::testing::TestWithParam<ContinueCase> {
protected:
    void SetUp() override {
        RunnerOptions o;
        o.fps = GetParam().fps;
        o.seed = 2;
        session = std::make_unique<HeadlessSession>(o, InputScript{});
        session->GetWorld().Logger().SetEchoToStderr(false);
        std::string error;
        ASSERT_TRUE(session->Open(error)) << error;
        const Screen& screen = session->GetWorld().Service<Screen>();
        centre = {static_cast<float>(screen.Width()) * 0.5f, static_cast<float>(screen.Height()) * 0.5f};
    }

    // One frame, the finger as given (down, up, or as it was), the continue control pressed first
    // when asked; the state read after the step.
    enum class Finger { Down, Up, AsItWas };
    FrameState Step(Finger finger, bool pressContinue = false) {
        World& world = session->GetWorld();
        world.Service<FrameEvents>().Clear();
        session->ApplyInput();
        InputState& input = world.Service<InputState>();
        if (finger == Finger::Down)
            input.OnPointerDown(centre);
        if (finger == Finger::Up)
            input.OnPointerUp(centre);
        if (pressContinue) {
            EXPECT_TRUE(session->Press("ReviveButton"));
        }
        session->StepWorld();
        return FrameState::Read(world, session->Scene());
    }
    int Frames(double seconds) const { return static_cast<int>(seconds * GetParam().fps) + 1; }
    static bool Has(const FrameState& s, std::string_view event) {
        for (const char* e : *s.events) {
            if (e == event)
                return true;
        }
        return false;
    }

    std::unique_ptr<HeadlessSession> session;
    Vec2 centre{};
};

TEST_P(AfterTheContinue, OnlyAFingerStillDownFromTheControlIsKeptFromSmashing) {
    // Held from the start, the ball smashes down to the first obstacle: the continue is offered.
    bool offered = false;
    for (int f = 0; f < Frames(60.0) && !offered; ++f)
        offered = Step(Finger::Down).revive;
    ASSERT_TRUE(offered) << "no obstacle in a minute of smashing";
    if (!GetParam().heldThroughTheContinue) {
        Step(Finger::Up);
        for (int f = 0; f < Frames(0.3); ++f)
            Step(Finger::AsItWas);
    }
    FrameState s = Step(Finger::AsItWas, /*pressContinue=*/true);
    ASSERT_TRUE(Has(s, "Continue"));
    EXPECT_FALSE(s.smashing);
    if (GetParam().heldThroughTheContinue) {
        for (int f = 0; f < Frames(0.5); ++f)
            ASSERT_FALSE(Step(Finger::AsItWas).smashing) << "frame " << f << " with the finger still down";
        Step(Finger::Up);
    }

    // The next press, a tap, smashes: through the ring under the ball or into its obstacle.
    s = Step(Finger::Down);
    EXPECT_TRUE(s.smashing) << "the first tap after the continue was swallowed";
    bool reached = false;
    s = Step(Finger::Up);
    for (int f = 0; f < Frames(3.0) && !reached; ++f) {
        reached = Has(s, "ClearTopSlice") || Has(s, "GameOver(true)");
        if (!reached)
            s = Step(Finger::AsItWas);
    }
    EXPECT_TRUE(reached) << "the tap's smash never reached a ring";
}

INSTANTIATE_TEST_SUITE_P(
    FrameRates, AfterTheContinue,
    ::testing::Values(ContinueCase{"lifted_60fps", 60.0, false}, ContinueCase{"lifted_20fps", 20.0, false},
                      ContinueCase{"lifted_15fps", 15.0, false}, ContinueCase{"lifted_10fps", 10.0, false},
                      ContinueCase{"held_60fps", 60.0, true}, ContinueCase{"held_20fps", 20.0, true},
                      ContinueCase{"held_15fps", 15.0, true}, ContinueCase{"held_10fps", 10.0, true}),
    [](const ::testing::TestParamInfo<ContinueCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace tumbler
