// The desktop host in a window of SDL's offscreen driver: frames, resizing, focus, the final
// screenshot and the silent start without a sound device.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "DesktopTestSupport.h"
#include "game/UiControlBinding.h"
#include "hosts/common/OpenAlDevice.h"
#include "hosts/desktop/DesktopHost.h"
#include "platform/HostQuit.h"
#include "platform/InputState.h"
#include "platform/PreferenceStore.h"
#include "platform/Screen.h"
#include "platform/Storage.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/UiTraversal.h"
#include "render/gl/Renderer.h"
#include "scene/GameScene.h"
#include "scene/content/ContentLoader.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tools/demo/DemoScene.h"

namespace tumbler {
namespace {

// Of the pixels that sit on a strong horizontal step in brightness, the share whose brightness lies
// well between the two sides: near zero for hard, aliased edges, large where edges are smoothed.
double SoftEdgeShare(const unsigned char* rgba, int w, int h) {
    // The weights add up to 1, so brightness stays within 0 to 255; alpha is left out.
    auto luma = [&](int x, int y) {
        const unsigned char* p = rgba + (static_cast<std::size_t>(y) * w + x) * 4;
        return 0.3 * p[0] + 0.6 * p[1] + 0.1 * p[2];
    };
    int steps = 0, soft = 0;
    for (int y = 0; y < h; ++y) {
        // Both neighbours are read, so the first and last columns are never centres; an image
        // under three pixels wide yields no steps.
        for (int x = 1; x + 1 < w; ++x) {
            const double a = luma(x - 1, y), b = luma(x, y), c = luma(x + 1, y);
            const double jump = std::abs(a - c);
            // Flat areas and faint gradients are left out, or they would swamp the share.
            if (jump < 60.0)
                continue;
            ++steps;
            // With a = 20 and c = 220 the jump is 200 and the soft band runs from 50 to 190: b =
            // 120 counts as soft, b = 200 as hard. A row 0, 0, 255, 255 gives two steps and no
            // soft one; 0, 0, 128, 255, 255 gives three steps with one soft, so even a smoothed
            // edge scores well below 1.
            if (b > std::min(a, c) + 0.15 * jump && b < std::max(a, c) - 0.15 * jump)
                ++soft;
        }
    }
    // An image without strong steps scores 0, so a blank screenshot fails a lower bound instead of
    // dividing by zero.
    return steps > 0 ? static_cast<double>(soft) / steps : 0.0;
}

// Each test keeps its host in a local variable, so the host is gone before the world it was opened
// on. log_ comes after world_ because it is built from the world's logger, and it listens before
// any host opens.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override { test::UseHeadlessDrivers(); }

    // A function that returns a value cannot use ASSERT, so a failed open is reported here with
    // its error and each caller stops itself on null.
    std::unique_ptr<DesktopHost> Open(DesktopOptions options = Small()) {
        std::string error;
        auto host = DesktopHost::Open(world_, options, error);
        EXPECT_NE(host, nullptr) << error;
        return host;
    }
    static DesktopOptions Small() {
        DesktopOptions o;
        o.width = 270;
        o.height = 480;
        o.vsync = false;
        return o;
    }
    std::string TempFile(const std::string& name) const { return temp_.File(name + ".png"); }

    test::TempDir temp_;
    World world_{1};
    test::LogCapture log_{world_.Logger()};
};

TEST_F(DesktopHostTest, TheScreenIsTheWindowsSizeInPixels) {
    auto host = Open();
    ASSERT_NE(host, nullptr);
    host->Frame(1.0f / 60.0f);
    EXPECT_EQ(world_.Service<Screen>().Width(), 270);
    EXPECT_EQ(world_.Service<Screen>().Height(), 480);
}

TEST_F(DesktopHostTest, AResizedWindowKeepsTheInterfaceOnTheScreen) {
    auto host = Open();
    ASSERT_NE(host, nullptr);
    BuildDemoScene(world_);
    // Wide, square and narrow in turn, all on one host, so each layout has to follow from the one
    // before it.
    for (auto size : {std::pair{480, 270}, std::pair{300, 300}, std::pair{200, 600}}) {
        host->Resize(size.first, size.second);
        host->Frame(1.0f / 60.0f);
        const Screen& screen = world_.Service<Screen>();
        ASSERT_EQ(screen.Width(), size.first);
        ASSERT_EQ(screen.Height(), size.second);
        // Counted because the bounds checks sit inside loops: with no canvas or no element they
        // would all pass unseen.
        int elements = 0;
        for (Canvas* canvas : world_.Service<CanvasRegistry>().InDrawOrder()) {
            ForEachElementInDrawOrder(*canvas, [&](SceneNode& node, const UiFrame& frame) {
                PixelRect r = canvas->ToPixels(frame);
                ++elements;
                // Half a pixel of slack for rounding; the level discs overhang their bar by design.
                EXPECT_GE(r.x, -0.5f) << node.Name();
                EXPECT_GE(r.y, -0.5f) << node.Name();
                EXPECT_LE(r.Right(), static_cast<float>(screen.Width()) + 0.5f) << node.Name();
                EXPECT_LE(r.Bottom(), static_cast<float>(screen.Height()) + 0.5f) << node.Name();
            });
        }
        EXPECT_GT(elements, 5);
        EXPECT_GT(host->GetRenderer().LastFrame().glyphsDrawn, 0);
    }
}

TEST_F(DesktopHostTest, LosingFocusPausesTheWorldAndRegainingItResumes) {
    auto host = Open();
    ASSERT_NE(host, nullptr);
    // Set outright, as this is the scale that regaining focus has to bring back.
    world_.Clock().SetTimeScale(1.0f);
    host->FocusChanged(false);
    EXPECT_EQ(world_.Clock().TimeScale(), 0.0f);
    double before = world_.Clock().Time();
    host->Frame(0.1f);
    // Exact equality holds because 0.1 seconds at a scale of 0 adds nothing.
    EXPECT_EQ(world_.Clock().Time(), before);
    host->FocusChanged(true);
    EXPECT_EQ(world_.Clock().TimeScale(), 1.0f);
}

TEST_F(DesktopHostTest, AGameThatHandlesFocusItselfIsToldInstead) {
    auto host = Open();
    ASSERT_NE(host, nullptr);
    std::vector<bool> told;
    host->SetFocusHandler([&](bool focused) { told.push_back(focused); });
    host->FocusChanged(false);
    host->FocusChanged(true);
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    // With a handler set, the host leaves the time scale alone, even after the loss of focus.
    EXPECT_EQ(world_.Clock().TimeScale(), 1.0f);
}

TEST_F(DesktopHostTest, RunStopsAfterTheGivenSecondsAndWritesTheLastFrame) {
    DesktopOptions options = Small();
    options.seconds = 0.25;
    options.screenshot = TempFile("tumbler_last_frame");
    auto host = Open(options);
    ASSERT_NE(host, nullptr);
    BuildDemoScene(world_);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(host->Run(), 0);
    // Only a lower bound: a slow machine may take longer, and the time measured includes writing
    // the screenshot.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.25);
    EXPECT_GE(world_.Clock().FrameCount(), 1);
    int w = 0, h = 0, n = 0;
    // Four channels are asked for whatever the file holds, since SoftEdgeShare steps four bytes
    // per pixel; n receives the file's own count.
    unsigned char* png = stbi_load(options.screenshot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 270);
    EXPECT_EQ(h, 480);
    // Drawn multisampled, whatever the window's framebuffer has (0.28 single-sampled, 0.48 at 4x).
    EXPECT_GT(SoftEdgeShare(png, w, h), 0.4) << "the last frame was written with hard, aliased edges";
    // The checks since the load are EXPECTs, which carry on after a failure, so the pixels are
    // always freed.
    stbi_image_free(png);
}

TEST_F(DesktopHostTest, ALastFrameThatCannotBeWrittenFailsTheRun) {
    DesktopOptions options = Small();
    // With no time to run, the screenshot's unwritable folder decides the exit code.
    options.seconds = 0.0;
    options.screenshot = "/nonexistent-folder/last.png";
    auto host = Open(options);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Run(), 1);
}

TEST_F(DesktopHostTest, WithoutASoundDeviceTheGameRunsSilentAndSaysSoOnce) {
    DesktopOptions options = Small();
    options.audioDevice = "no such output";
    auto host = Open(options);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Audio(), nullptr);
    BuildDemoScene(world_);
    // Several frames, so a message repeated per frame would be counted more than once.
    for (int i = 0; i < 5; ++i)
        host->Frame(1.0f / 60.0f);
    int said = 0;
    for (const std::string& line : log_.lines)
        said += line == "Audio: no sound device; the game runs silent" ? 1 : 0;
    EXPECT_EQ(said, 1);
}

// The game's own QUIT, on the window's pause menu: the next frame is the last, as when the window is
// closed, and Run ends with exit code 0.
TEST_F(DesktopHostTest, ThePauseMenusQuitEndsTheRunAsClosingTheWindowDoes) {
    auto host = Open();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(world_.Service<HostQuit>().Offered()) << "offered before the scene is built";
    // The folder is set before Load, so the preferences come from this test's own temporary
    // folder.
    ASSERT_TRUE(world_.Service<Storage>().SetDataFolder(temp_.path));
    world_.Service<PreferenceStore>().Load();
    ContentError contentError;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), contentError);
    ASSERT_TRUE(content) << contentError.Message();
    std::string error;
    auto scene = GameScene::Build(world_, *content, error);
    ASSERT_TRUE(scene) << error;
    SceneNode* quit = scene->uiRoot->FindDescendant("ButtonQuit");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->Parent()->Name(), "MenuPause");

    bool escape = false;
    host->SetInputSource([&](double) {
        // The exchange clears the flag as it reads it: Escape goes down in one frame only, though
        // the source stays set for all later ones.
        if (std::exchange(escape, false))
            world_.Service<InputState>().OnKeyDown("Escape");
    });
    for (int f = 0; f < 30; ++f)
        ASSERT_TRUE(host->Frame(1.0f / 60.0f));
    escape = true;
    ASSERT_TRUE(host->Frame(1.0f / 60.0f));
    ASSERT_TRUE(quit->ActiveInHierarchy()) << "Escape opened the pause menu";
    {
        // The press is made between frames, so the test makes world_ current itself; the braces
        // end that before the next Frame.
        World::Scope current(world_);
        ASSERT_TRUE(UiControlBinding::Press(*scene->uiRoot, "ButtonQuit"));
    }
    // The press only asks for the quit; it is the next Frame that answers false, and Run then has
    // nothing left to do.
    EXPECT_FALSE(host->Frame(1.0f / 60.0f));
    EXPECT_EQ(host->Run(), 0) << "a run that was asked to quit ends at once";
}

TEST_F(DesktopHostTest, WithoutADisplayNoInvisibleWindowIsOpened) {
    // The environment belongs to the whole process and stays changed after this test; SetUp calls
    // UseHeadlessDrivers again before each test of this fixture.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    auto host = DesktopHost::Open(world_, Small(), error);
    // Both outcomes are accepted, as the result depends on the machine.
    if (host != nullptr) {
        // A machine with a console display of its own may open a real window; never an offscreen one.
        EXPECT_FALSE(host->Context().Headless());
    } else {
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
    }
}

TEST_F(DesktopHostTest, WithASoundDeviceTheWorldsSourcesGoThroughOpenAl) {
    auto host = Open();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->Audio(), nullptr);
    // Addresses are compared: the world's audio service must be the host's own device, not another
    // of its kind.
    EXPECT_EQ(&world_.Service<AudioDevice>(), host->Audio());
}

}  // namespace
}  // namespace tumbler
