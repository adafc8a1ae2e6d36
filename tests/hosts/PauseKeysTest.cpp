// The keyboard's way through the pause menu, sent as an input script's `key` lines, at 60 frames a
// second and at a loaded phone's rates: Escape pauses the game as the pause button does, resumes it
// from the menu, and closes the settings back to the menu. The QUIT control is there only where the
// host can end the run.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "game/Tumbler.h"
#include "hosts/headless/HeadlessSession.h"
#include "platform/HostQuit.h"
#include "platform/SceneNode.h"
#include "platform/World.h"

namespace tumbler {
namespace {

struct Rate {
    const char* name;
    double fps;
};

void PrintTo(const Rate& r, std::ostream* out) {
    *out << r.name;
}

// What the player sees of the pause menu at a moment of the script.
struct Seen {
    double at;  // game seconds since the start
    bool paused;
    bool settings;
    const char* what;
};

class EscapeKey : public ::testing::TestWithParam<Rate> {
protected:
    void Open(const std::string& script, bool hostCanQuit = false) {
        RunnerOptions o;
        o.fps = GetParam().fps;
        ScriptError error;
        auto parsed = InputScript::Parse(script, error);
        ASSERT_TRUE(parsed) << error.line << ": " << error.message;
        session = std::make_unique<HeadlessSession>(o, std::move(*parsed));
        session->GetWorld().Logger().SetEchoToStderr(false);
        if (hostCanQuit)
            session->GetWorld().Service<HostQuit>().Offer();
        std::string openError;
        ASSERT_TRUE(session->Open(openError)) << openError;
    }
    // Steps until the frames of `seconds` of game time have run.
    void RunUntil(double seconds) {
        while (static_cast<double>(session->FramesStepped()) < seconds * GetParam().fps)
            session->StepFrame();
    }
    bool Shown(const char* window) const {
        SceneNode* node = session->Scene().uiRoot->FindDescendant(window);
        return node != nullptr && node->ActiveInHierarchy();
    }
    void Expect(const Seen& s) {
        RunUntil(s.at);
        const float scale = session->GetWorld().Clock().TimeScale();
        EXPECT_EQ(scale, s.paused ? 0.0f : 1.0f) << s.what;
        EXPECT_EQ(Shown("MenuPause"), s.paused) << s.what;
        EXPECT_EQ(Shown("InGameUI"), !s.paused) << s.what;
        EXPECT_EQ(Shown("Settings"), s.settings) << s.what;
    }

    std::unique_ptr<HeadlessSession> session;
};

TEST_P(EscapeKey, PausesResumesAndClosesTheSettingsBackToThePauseMenu) {
    Open(
        "2 key Escape\n"
        "3 key Escape\n"
        "4 key Escape\n"
        "4.5 button ButtonSettings\n"
        "5 key Escape\n"
        "6 key Escape\n");
    const Seen moments[] = {
        {1.9, false, false, "in play"},
        {2.6, true, false, "paused by Escape"},
        {3.6, false, false, "resumed by Escape"},
        {4.4, true, false, "paused again"},
        {4.9, true, true, "the settings over the pause menu"},
        {5.6, true, false, "Escape closed the settings, the pause menu stays"},
        {6.6, false, false, "resumed from the pause menu"},
    };
    for (const Seen& s : moments)
        Expect(s);
    EXPECT_TRUE(session->Scene().game->GameInProgress());
}

TEST_P(EscapeKey, PausesAsThePauseButtonDoes) {
    Open("2 key Escape\n");
    RunUntil(2.6);
    World& world = session->GetWorld();
    const double paused = world.Clock().Time();
    RunUntil(3.6);
    EXPECT_EQ(world.Clock().Time(), paused) << "no game time passes on the pause menu";
    // The menu it opened is the button's: its resume control takes the game back.
    ASSERT_TRUE(session->Press("ButtonPauseClose"));
    RunUntil(4.0);
    EXPECT_EQ(world.Clock().TimeScale(), 1.0f);
    EXPECT_GT(world.Clock().Time(), paused);
}

TEST_P(EscapeKey, TheQuitControlIsInThePauseMenuOnlyWhereTheHostCanQuit) {
    Open("2 key Escape\n");
    EXPECT_EQ(session->Scene().uiRoot->FindDescendant("ButtonQuit"), nullptr)
        << "a headless run, as a page, cannot be quit from the game";
    RunUntil(2.6);
    EXPECT_FALSE(session->Press("ButtonQuit"));

    Open("2 key Escape\n", /*hostCanQuit=*/true);
    SceneNode* quit = session->Scene().uiRoot->FindDescendant("ButtonQuit");
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(quit->Parent(), nullptr);
    EXPECT_EQ(quit->Parent()->Name(), "MenuPause");
    EXPECT_FALSE(session->Press("ButtonQuit")) << "hidden in play";
    RunUntil(2.6);
    EXPECT_FALSE(session->GetWorld().Service<HostQuit>().Requested());
    EXPECT_TRUE(session->Press("ButtonQuit"));
    EXPECT_TRUE(session->GetWorld().Service<HostQuit>().Requested());
}

INSTANTIATE_TEST_SUITE_P(FrameRates, EscapeKey,
                         ::testing::Values(Rate{"at_60fps", 60.0}, Rate{"at_20fps", 20.0},
                                           Rate{"at_15fps", 15.0}, Rate{"at_10fps", 10.0}),
                         [](const ::testing::TestParamInfo<Rate>& r) { return std::string(r.param.name); });

}  // namespace
}  // namespace tumbler
