// Every flow of the game at the frame rates of a loaded phone and at 60: the state each flow must
// reach, and the drawn picture, which must be the game (never one flat colour) with the full-screen
// overlays clear whenever no flash is due. A flash shorter than one frame once left the screen white
// for good at 20 frames a second and below.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "DesktopTestSupport.h"
#include "platform/FrameClock.h"
#include "platform/Material.h"
#include "platform/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "render/gl/Renderer.h"
#include "shell/EasyAudio.h"
#include "support/GameSceneWorld.h"
#include "tower/EasyGameCamera.h"

namespace tumbler::test {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;
// Longer than any flash (the zone's is 0.45 s) plus the frame that starts it at the slowest rate.
constexpr double kFlashesOver = 0.6;

struct Picture {
    double modalShare = 0.0;  // the most common colour's share of the pixels
    std::uint32_t modal = 0;  // that colour, 0xRRGGBB
};

Picture Measure(const std::vector<std::uint8_t>& rgba) {
    std::unordered_map<std::uint32_t, int> counts;
    const std::size_t pixels = rgba.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t c = (std::uint32_t{rgba[i * 4]} << 16) | (std::uint32_t{rgba[i * 4 + 1]} << 8) |
                                std::uint32_t{rgba[i * 4 + 2]};
        ++counts[c];
    }
    Picture p;
    int best = 0;
    for (const auto& [colour, n] : counts) {
        if (n > best) {
            best = n;
            p.modal = colour;
        }
    }
    p.modalShare = static_cast<double>(best) / static_cast<double>(pixels);
    return p;
}

class SlowFrameFlows : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string error;
        context_ = OpenTestContext(w_.world.Logger(), error);
        ASSERT_NE(context_, nullptr) << error;
        renderer_ = Renderer::Create(w_.world.Logger());
        ASSERT_NE(renderer_, nullptr);
        ASSERT_TRUE(w_.Ready());
        w_.world.Service<Screen>().Set(kWidth, kHeight);
        // A returning player: the privacy notice does not cover the pictures.
        w_.world.Service<PreferenceStore>().SetInt("AcceptedPrivacyPolicy", 1);
        flash_ = FlashImage();
    }

    Image* FlashImage() const {
        SceneNode* node = w_.scene.gameUi != nullptr ? w_.scene.gameUi->FindDescendant("Flash") : nullptr;
        return node != nullptr ? node->GetComponent<Image>() : nullptr;
    }

    // One frame, with the checks that hold in every frame.
    void Frame() {
        w_.Frame();
        const FrameClock& clock = w_.world.Clock();
        sinceFlash_ += static_cast<double>(clock.DeltaTime());
        for (const std::string& e : w_.lastFrame) {
            if (e == "FeverOn" || e == "FeverOff" || e == "GameOver(true)")
                sinceFlash_ = 0.0;
            lastSeen_[e] = frames_;
        }
        // A new zone and the end of a game both switch the colours behind a flash.
        if (w_.game->CurrentColorIndex() != colorIndex_) {
            colorIndex_ = w_.game->CurrentColorIndex();
            sinceFlash_ = 0.0;
        }
        ++frames_;
        if (sinceFlash_ > kFlashesOver) {
            const float fade = w_.scene.camera->Fade()->color.a;
            ASSERT_EQ(fade, 0.0f) << "the white overlay is up " << sinceFlash_ << " s after the last flash";
            if (flash_ != nullptr) {
                ASSERT_FALSE(flash_->Node().ActiveInHierarchy() && flash_->color.a > 0.0f)
                    << "the hit or zone flash is up " << sinceFlash_ << " s after it was due";
            }
        }
        if (frames_ % PictureEvery() == 0)
            CheckPicture("play");
    }
    void Seconds(double s) {
        for (int i = static_cast<int>(s * GetParam() + 0.5); i > 0 && !HasFatalFailure(); --i)
            Frame();
    }
    template <class Done>
    bool Until(Done done, double limitSeconds) {
        for (int i = static_cast<int>(limitSeconds * GetParam()); i > 0 && !HasFatalFailure(); --i) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    bool Seen(const std::string& event) const { return w_.Count(event) > 0; }
    bool SeenSince(const std::string& event, std::int64_t frame) const {
        auto it = lastSeen_.find(event);
        return it != lastSeen_.end() && it->second >= frame;
    }

    // A drawn picture every two seconds of play besides the ones each flow asks for.
    std::int64_t PictureEvery() const { return 2 * GetParam(); }

    void CheckPicture(const char* moment) {
        ASSERT_TRUE(renderer_->RenderToPixels(w_.world, kWidth, kHeight, pixels_));
        const Picture p = Measure(pixels_);
        ASSERT_LT(p.modalShare, 0.95)
            << moment << ": the picture is one flat colour, #" << std::hex << p.modal;
        ++pictures_;
    }

    bool Live(const char* control) const {
        const UIRect* rect = w_.scene.FindControl(control);
        return rect != nullptr && rect->Node().ActiveInHierarchy();
    }
    // A finger on the control and off it again, as a player presses it.
    void TapControl(const char* control) {
        const UIRect* rect = w_.scene.FindControl(control);
        ASSERT_TRUE(rect != nullptr && rect->Node().ActiveInHierarchy()) << control << " is not on screen";
        const Vec2 at = rect->ScreenRect().Center();
        w_.Press(at);
        Frame();
        w_.Release(at);
        Frame();
    }
    bool WindowShown(const char* name) const {
        SceneNode* node = w_.scene.uiRoot->FindDescendant(name);
        return node != nullptr && node->ActiveInHierarchy();
    }

    // Holds over a tower of obstacles until the ball hits one (outside the fever), pressing again if a
    // press was not taken.
    bool SmashIntoAnObstacle() {
        const std::int64_t from = frames_;
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (!Until([&] { return !w_.game->m_feverActive->Value && !w_.game->ComboMode(); }, 20.0))
                return false;
            if (!w_.UntilRising())
                return false;
            w_.Press();
            const bool hit = Until(
                [&] {
                    w_.RetypeTower(kAllObstacles);
                    return SeenSince("GameOver(true)", from);
                },
                2.0);
            w_.Release();
            Frame();
            if (hit)
                return true;
        }
        return false;
    }

    GameSceneWorld w_{std::make_shared<TempDir>(), static_cast<float>(GetParam()), 7};
    std::unique_ptr<SdlGlContext> context_;
    std::unique_ptr<Renderer> renderer_;
    Image* flash_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    std::map<std::string, std::int64_t> lastSeen_;
    std::int64_t frames_ = 0;
    double sinceFlash_ = 1e9;
    std::int32_t colorIndex_ = 0;
    int pictures_ = 0;
};

TEST_P(SlowFrameFlows, EveryFlowReachesItsStateAndDrawsTheGame) {
    // The start: the tower grows in under the prompt.
    ASSERT_TRUE(Until([&] { return w_.game->LevelReady(); }, 3.0));
    EXPECT_TRUE(w_.game->GameInProgress());
    CheckPicture("start");

    // Pause, and the settings from the pause menu: the switch flips, the game stands still.
    TapControl("ButtonPause");
    Seconds(0.6);
    EXPECT_EQ(w_.world.Clock().TimeScale(), 0.0f);
    EXPECT_TRUE(WindowShown("MenuPause"));
    CheckPicture("paused");
    TapControl("ButtonSettings");
    Seconds(0.6);
    ASSERT_TRUE(WindowShown("Settings"));
    CheckPicture("settings");
    const bool soundWas = EasyAudio::GetEnabled();
    TapControl("ButtonSound");
    EXPECT_NE(EasyAudio::GetEnabled(), soundWas);
    TapControl("ButtonSettingsClose");
    Seconds(0.6);
    EXPECT_FALSE(WindowShown("Settings"));
    TapControl("ButtonPauseClose");
    Seconds(0.6);
    EXPECT_EQ(w_.world.Clock().TimeScale(), 1.0f);
    EXPECT_FALSE(WindowShown("MenuPause"));
    ASSERT_FALSE(HasFatalFailure());

    // Smash through a safe tower: the fever comes and goes, and the first zone arrives.
    ASSERT_TRUE(w_.UntilRising());
    w_.KeepTowerRegular();
    w_.Press();
    bool feverChecked = false;
    bool feverOffChecked = false;
    bool zoneChecked = false;
    ASSERT_TRUE(Until(
        [&] {
            w_.KeepTowerRegular();
            const double after = kFlashesOver + 1.0 / GetParam();
            if (!feverChecked && Seen("FeverOn") && sinceFlash_ > after && w_.game->m_feverActive->Value) {
                EXPECT_TRUE(w_.game->ComboMode());
                CheckPicture("fever");
                feverChecked = true;
            }
            if (!feverOffChecked && Seen("FeverOff") && sinceFlash_ > after &&
                !w_.game->m_feverActive->Value) {
                EXPECT_FALSE(w_.game->ComboMode());
                CheckPicture("after the fever");
                feverOffChecked = true;
            }
            if (!zoneChecked && Seen("Zone") && sinceFlash_ > after) {
                EXPECT_EQ(w_.game->CurrentColorIndex(), 1);
                CheckPicture("a new zone");
                zoneChecked = true;
            }
            return feverChecked && feverOffChecked && zoneChecked;
        },
        180.0))
        << "fever " << feverChecked << ", fever over " << feverOffChecked << ", zone " << zoneChecked;
    w_.Release();
    Frame();
    EXPECT_GE(w_.game->Points(), 100);

    // The first failure offers the continue; taking it plays the same game on.
    ASSERT_TRUE(SmashIntoAnObstacle());
    EXPECT_TRUE(w_.game->GameIsOver());
    EXPECT_TRUE(w_.game->m_reviveMenu->ActiveSelf());
    Seconds(kFlashesOver);
    CheckPicture("the continue offered");
    const int points = w_.game->Points();
    TapControl("ReviveButton");
    EXPECT_TRUE(Seen("Continue"));
    EXPECT_FALSE(w_.game->GameIsOver());
    EXPECT_FALSE(w_.game->m_reviveMenu->ActiveSelf());
    Seconds(1.0);
    EXPECT_EQ(w_.game->Points(), points);
    CheckPicture("continued");

    // The second failure ends the game: the score card, then the next game by itself.
    const std::int64_t secondHit = frames_;
    ASSERT_TRUE(SmashIntoAnObstacle());
    EXPECT_FALSE(w_.game->m_reviveMenu->ActiveSelf());
    Seconds(1.5);
    CheckPicture("the score card");
    ASSERT_TRUE(Until([&] { return SeenSince("StartNewGame", secondHit); }, 5.0));
    Seconds(kFlashesOver);
    EXPECT_EQ(w_.game->Points(), 0);
    CheckPicture("the next game");

    // Declining the continue: the countdown runs out, the skip control ends the game.
    const std::int64_t declined = frames_;
    ASSERT_TRUE(SmashIntoAnObstacle());
    ASSERT_TRUE(Until([&] { return Live("SkipButton"); }, 10.0));
    CheckPicture("the skip control");
    TapControl("SkipButton");
    EXPECT_TRUE(SeenSince("GameOver(false)", declined));
    ASSERT_TRUE(Until([&] { return SeenSince("StartNewGame", declined); }, 5.0));
    Seconds(1.0);
    EXPECT_TRUE(w_.game->GameInProgress());
    CheckPicture("the game after the declined one");
    EXPECT_GT(pictures_, 12);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SlowFrameFlows, ::testing::Values(60, 30, 20, 15, 10),
                         [](const ::testing::TestParamInfo<int>& rate) {
                             return "At" + std::to_string(rate.param) + "fps";
                         });

}  // namespace
}  // namespace tumbler::test
