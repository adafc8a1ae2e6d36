#pragma once
// The real game: the shipped content assembled by GameScene::Build into a fresh world with its own
// data folder, stepped the way a host steps it (the pointer written before a frame, the frame's
// events read and cleared after it). Obstacles come from the game's random masks; a test that needs
// a known tower retypes its slices, as a designer's debug key would.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/Tumbler.h"
#include "geometry/HelixSlice.h"
#include "platform/Analytics.h"
#include "platform/AudioSource.h"
#include "platform/FrameEvents.h"
#include "platform/InputState.h"
#include "platform/Screen.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UIRect.h"
#include "scene/GameScene.h"
#include "scene/content/ContentLoader.h"
#include "shell/EasyAudio.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tower/Player.h"

namespace tumbler::test {

// Every custom event it is given.
class RecordingAnalytics : public Analytics {
public:
    explicit RecordingAnalytics(World& world) : Analytics(world) {}
    void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        events.emplace_back(std::string(name), parameters);
    }
    std::vector<std::pair<std::string, AnalyticsParameters>> events;
};

// Every bit of every ring an obstacle, whatever the theme's segment count.
inline constexpr std::int32_t kAllObstacles = -1;

class GameSceneWorld {
public:
    // The data folder outlives the world, so a second world can start from what the first stored.
    // edit changes the loaded content before the scene is built from it, as the desktop's --theme does.
    explicit GameSceneWorld(std::shared_ptr<TempDir> folder = std::make_shared<TempDir>(), float fps = 60.0f,
                            std::uint64_t seed = 1, const std::function<void(Content&)>& edit = {})
        : folder_(std::move(folder)), frame_(1.0f / fps), world(seed), log(world.Logger()) {
        auto recording = std::make_unique<RecordingAnalytics>(world);
        analytics = recording.get();
        world.SetService<Analytics>(std::move(recording));
        EXPECT_TRUE(world.Service<Storage>().SetDataFolder(folder_->path));
        ContentError contentError;
        auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), contentError);
        if (!content) {
            ADD_FAILURE() << contentError.Message();
            return;
        }
        if (edit)
            edit(*content);
        std::string error;
        auto built = GameScene::Build(world, *content, error);
        if (!built) {
            ADD_FAILURE() << error;
            return;
        }
        scene = *built;
        game = scene.game;
        ball = scene.ball;
    }

    bool Ready() const { return game != nullptr; }
    const std::shared_ptr<TempDir>& Folder() const { return folder_; }
    float FrameDelta() const { return frame_; }

    void Frame() {
        world.Step(frame_);
        FrameEvents& events = world.Service<FrameEvents>();
        lastFrame.assign(events.Events().begin(), events.Events().end());
        for (const std::string& e : lastFrame)
            ++totals[e];
        events.Clear();
        input().BeginFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s / frame_ + 0.5f)); }
    // Frames until done() holds, at most limit; false when it never did.
    template <class Done>
    bool FramesUntil(Done done, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    // The level is ready, the ball whole, and it has just bounced off the top slice.
    bool UntilRising() {
        return FramesUntil([&] { return game->LevelReady() && ball->CurrentSpeed() > 0.0f; }) &&
               FramesUntil([&] { return ball->CurrentSpeed() < 0.0f; });
    }

    // The pointer, as the host reports it before the next frame: in the middle of the screen, clear of
    // every control, unless told otherwise.
    Vec2 Middle() {
        const Screen& s = world.Service<Screen>();
        return {static_cast<float>(s.Width()) * 0.5f, static_cast<float>(s.Height()) * 0.5f};
    }
    void Press() { input().OnPointerDown(Middle()); }
    void Release() { input().OnPointerUp(Middle()); }
    void Press(Vec2 p) { input().OnPointerDown(p); }
    void Release(Vec2 p) { input().OnPointerUp(p); }
    // The centre of the named element of either canvas on the screen.
    std::optional<Vec2> ScreenPointOf(std::string_view name) {
        for (SceneNode* root : {scene.uiRoot, scene.gameUi}) {
            SceneNode* node = root != nullptr ? root->FindDescendant(name) : nullptr;
            if (UIRect* rect = node != nullptr ? node->GetComponent<UIRect>() : nullptr)
                return rect->ScreenRect().Center();
        }
        return std::nullopt;
    }

    // Retypes the slices from list position from on, keeping the fever look when it is on.
    void RetypeTower(std::int32_t mask, std::size_t from = 0) {
        const auto& list = game->SlicesList();
        for (std::size_t i = from; i < list.size(); ++i) {
            list[i]->Setup(mask);
            if (game->ComboMode())
                list[i]->SwitchToCombo();
        }
    }
    // Retypes every slice added since the last call as all regular: a tower that can be smashed
    // through for as long as a test likes.
    void KeepTowerRegular() {
        for (HelixSlice* slice : game->SlicesList()) {
            if (slice->TowerIndex() <= regularUpTo_)
                continue;
            slice->Setup(0);
            if (game->ComboMode())
                slice->SwitchToCombo();
            regularUpTo_ = slice->TowerIndex();
        }
    }

    // Holds down through an all-regular tower, from the first rise, until the first zone change.
    bool SmashToTheFirstZone() {
        if (!UntilRising())
            return false;
        KeepTowerRegular();
        Press();
        return FramesUntil(
            [&] {
                KeepTowerRegular();
                return Count("Zone") == 1;
            },
            600);
    }

    int Count(const std::string& event) const {
        auto it = totals.find(event);
        return it == totals.end() ? 0 : it->second;
    }
    bool ThisFrame(std::string_view event) const {
        for (const std::string& e : lastFrame) {
            if (e == event)
                return true;
        }
        return false;
    }

    float BallY() const { return ball->Node().Position().y; }
    float TopY() const { return game->GetTopSlice()->Node().Position().y; }
    bool Smashing() const { return game->m_smashingMode->Value; }
    std::string PointsText() const { return game->m_pointsLabel->Text(); }
    AudioSource& Music() const { return *EasyAudio::GetMusicAudioSource(Tumbler::kMusic); }
    // The first effect source of that name that is playing.
    AudioSource* PlayingSfx(std::string_view name) const {
        for (AudioSource* s : EasyAudio::Instance()->SfxSources()) {
            if (s->Node().Name() == name && s->IsPlaying())
                return s;
        }
        return nullptr;
    }
    InputState& input() { return world.Service<InputState>(); }

private:
    std::shared_ptr<TempDir> folder_;
    float frame_;
    int regularUpTo_ = -1;

public:
    World world;
    // The test reaches the shell through its static entry points between the world's frames.
    World::Scope current{world};
    LogCapture log;
    RecordingAnalytics* analytics = nullptr;
    GameScene scene;
    Tumbler* game = nullptr;
    Player* ball = nullptr;
    std::map<std::string, int> totals;  // frame events since the start
    std::vector<std::string> lastFrame;
};

// Content edit: only the slice theme at that position of the content, so every game plays it.
inline std::function<void(Content&)> OnlyTheme(std::size_t index) {
    return [index](Content& content) { content.themes = {content.themes.at(index)}; };
}

// The points label's text for n points.
inline std::string PointsLabel(int n) {
    return "<size=9>\n<size=74>" + std::to_string(n);
}

}  // namespace tumbler::test
