#pragma once
// The game in a small world put together the way the scene does it: the shell's services and the
// bootstrap, a camera rig, and a game template (the game with its ball, level node and interface in
// its own tree, kept under an inactive holder) that the bootstrap clones. Two real slice themes and
// three colour schemes; silent clips under every name the game and the ball play. Frames are 0.02 s,
// so every frame runs exactly one fixed step; the input is written between frames, as a host does.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/EasySystem.h"
#include "game/ShellAssembly.h"
#include "game/TopScore.h"
#include "game/Tumbler.h"
#include "geometry/HelixSlice.h"
#include "platform/Analytics.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/FrameEvents.h"
#include "platform/InputState.h"
#include "platform/ParticleEmitter.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UIRect.h"
#include "shell/EasyAudio.h"
#include "shell/EasySaveData.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tower/EasyGameCamera.h"
#include "tower/Player.h"

namespace tumbler::test {

inline constexpr float kFrame = 0.02f;
// Clear of every control of the test interface.
inline constexpr Vec2 kPlayPoint{540.0f, 1500.0f};
// The middle of the one button of the test interface (the continue control).
inline constexpr Vec2 kButtonPoint{540.0f, 300.0f};

// Keeps every custom event it is given.
class RecordingAnalytics : public Analytics {
public:
    explicit RecordingAnalytics(World& world) : Analytics(world) {}
    void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        events.emplace_back(std::string(name), parameters);
    }
    std::vector<std::pair<std::string, AnalyticsParameters>> events;
};

inline std::shared_ptr<const AudioClip> SilentClip(std::string_view name, float seconds) {
    constexpr int kRate = 8;
    return std::make_shared<const AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f), kRate);
}

// Every palette entry tells its scheme apart (red channel) and its palette (green channel).
inline std::shared_ptr<const ColorScheme> MakeScheme(std::uint8_t id) {
    auto s = std::make_shared<ColorScheme>();
    auto palette = [id](std::uint8_t kind) {
        return std::vector<Color8>{Color8(id, kind, 0), Color8(id, kind, 1), Color8(id, kind, 2)};
    };
    s->RegularColors = palette(10);
    s->ObstacleColors = palette(20);
    s->RegularGlowColors = palette(30);
    s->ObstacleGlowColors = palette(40);
    s->BackgroundColors = {Color8(id, 100, 0), Color8(id, 200, 0)};
    return s;
}

// Two of the shipped themes: eight curved segments, and six straight ones with bent walls.
inline std::vector<SliceThemeDescription> TestThemes() {
    SliceThemeDescription classic;
    classic.SegmentsCount = 8;
    classic.SubSegmentsCount = 6;
    SliceThemeDescription gear;
    gear.SegmentsCount = 6;
    gear.SubSegmentsCount = 8;
    gear.StraightSegment = true;
    gear.OuterLine = Curve({{0, 0}, {0.25f, 0.8f}, {0.75f, 0.8f}, {1, 0}});
    gear.OuterMultiplication = 0.5f;
    gear.InnerLine = Curve({{0, 0}, {0.5f, -1}, {1, 0}});
    gear.InnerMultiplication = 0.3f;
    return {classic, gear};
}

class TumblerWorld {
public:
    TumblerWorld() : log(world.Logger()) {
        world.Service<Storage>().SetDataFolder(folder.path);
        auto recording = std::make_unique<RecordingAnalytics>(world);
        analytics = recording.get();
        world.SetService<Analytics>(std::move(recording));
        shell = std::make_unique<ShellAssembly>(world);
        AddAudio();
        AddCameraRig();
        AddGameTemplate();
    }

    // The template's fields may be changed until Start, which clones the game and runs its Init.
    void Start() {
        shell->Start();
        game = dynamic_cast<Tumbler*>(EasySystem::CurrentGame());
        ASSERT_NE(game, nullptr);
        ball = game->m_playerBall;
    }
    // Start, then the first frame, which starts the first game.
    void StartPlaying() {
        Start();
        Frame();
    }

    // What the game records between frames (a control's call made by the test) counts with the frame
    // that follows.
    void Frame() {
        world.Step(kFrame);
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
    // The ball is whole, the level ready and the ball has bounced at least once.
    void UntilBouncing() {
        ASSERT_TRUE(FramesUntil([&] { return game->LevelReady() && ball->CurrentSpeed() < 0.0f; }));
    }
    // The ball has just bounced off the top slice and is on its way up.
    void UntilRising() {
        ASSERT_TRUE(FramesUntil([&] { return ball->CurrentSpeed() > 0.0f; }));
        ASSERT_TRUE(FramesUntil([&] { return ball->CurrentSpeed() < 0.0f; }));
    }

    // The pointer, as the host reports it before the next frame.
    void Press(Vec2 p = kPlayPoint) { input().OnPointerDown(p); }
    void Release(Vec2 p = kPlayPoint) { input().OnPointerUp(p); }
    void Tap(Vec2 p = kPlayPoint) {
        Press(p);
        Release(p);
    }

    // Slices of the tower retyped from a mask, keeping the fever look when it is on.
    void RetypeTower(std::int32_t mask, std::size_t from = 0) {
        const auto& list = game->SlicesList();
        for (std::size_t i = from; i < list.size(); ++i) {
            list[i]->Setup(mask);
            if (game->ComboMode())
                list[i]->SwitchToCombo();
        }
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
    AudioSource& Music() const { return *EasyAudio::GetMusicAudioSource(Tumbler::kMusic); }
    // The effect source of that name that played last: the first one playing.
    AudioSource* PlayingSfx(std::string_view name) const {
        for (AudioSource* s : EasyAudio::Instance()->SfxSources()) {
            if (s->Node().Name() == name && s->IsPlaying())
                return s;
        }
        return nullptr;
    }
    InputState& input() { return world.Service<InputState>(); }

    // Declared before the world: the components refer to them until the world is gone.
    TempDir folder;
    BoolS smashingMode;
    BoolS feverActive;
    FloatS feverCounter;
    std::vector<std::shared_ptr<const ColorScheme>> schemes{MakeScheme(1), MakeScheme(2), MakeScheme(3)};

    World world;
    // The test reaches the shell through its static entry points between the world's frames.
    World::Scope current{world};
    LogCapture log;
    RecordingAnalytics* analytics = nullptr;
    std::unique_ptr<ShellAssembly> shell;
    EasyGameCamera* rig = nullptr;

    // The template and its parts, as the scene set them.
    Tumbler* tmpl = nullptr;
    Player* tmplBall = nullptr;
    std::vector<ParticleEmitter*> tmplBackground;

    // The running game and its ball (clones of the template's), after Start.
    Tumbler* game = nullptr;
    Player* ball = nullptr;

    std::map<std::string, int> totals;  // frame events since the start
    std::vector<std::string> lastFrame;

private:
    void AddAudio() {
        EasyAudio& audio = shell->Audio();
        for (const char* name : {"pop", "analog-game-collecting-bonus", "fireball-pass", "slow-air-swoosh",
                                 "huge-explosion", "metal-car-trunk-hit", "soccer-ball-bounce-grass"}) {
            audio.m_sfx.push_back(SilentClip(name, 0.25f));
        }
        audio.m_music = {SilentClip(Tumbler::kMusic, 130.0f), SilentClip(Tumbler::kFeverMusic, 15.0f)};
    }

    void AddCameraRig() {
        SceneNode& node = world.CreateNode("CameraRig");
        node.SetActive(false);
        node.SetPosition({0.0f, 20.0f, -28.0f});
        SceneNode& cameraNode = world.CreateNode("Camera", &node);
        Camera& camera = cameraNode.AddComponent<Camera>();
        rig = &node.AddComponent<EasyGameCamera>();
        rig->m_camera = &camera;
        rig->m_fade = std::make_shared<Material>();
        node.SetActive(true);
    }

    ParticleEmitter& Emitter(SceneNode& parent, const char* name) {
        SceneNode& node = world.CreateNode(name, &parent);
        auto& emitter = node.AddComponent<ParticleEmitter>(16);
        emitter.playOnCreate = false;
        emitter.emissionEnabled = false;
        return emitter;
    }

    SceneNode& UiElement(const char* name, SceneNode& parent, Vec2 size, Vec2 position) {
        SceneNode& node = world.CreateNode(name, &parent);
        UIRect& rect = node.AddComponent<UIRect>();
        rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
        rect.sizeDelta = size;
        rect.anchoredPosition = position;
        return node;
    }

    void AddGameTemplate() {
        SceneNode& holder = world.CreateNode("Templates");
        holder.SetActive(false);
        SceneNode& root = world.CreateNode("Tumbler", &holder);
        tmpl = &root.AddComponent<Tumbler>();
        tmpl->m_gameID = "Tumbler";
        tmpl->m_saveDataVersion = 1;
        tmpl->m_sliceMaterial = std::make_shared<Material>();
        tmpl->m_backgroundMaterial = std::make_shared<Material>();
        tmpl->m_slicesThemes = TestThemes();
        tmpl->m_colorSchemes = schemes;
        tmpl->m_smashingMode = &smashingMode;
        tmpl->m_feverActive = &feverActive;
        tmpl->m_feverCounter = &feverCounter;
        tmpl->m_levelObject = &world.CreateNode("Level", &root);
        AddBall(root);
        AddInterface(root);
        for (const char* name : {"BackgroundA", "BackgroundB", "BackgroundC"}) {
            tmplBackground.push_back(&Emitter(root, name));
        }
        tmpl->m_backgroundParticles = tmplBackground;
        shell->System().gameTemplates.push_back(tmpl);
    }

    void AddBall(SceneNode& root) {
        SceneNode& node = world.CreateNode("Ball", &root);
        tmplBall = &node.AddComponent<Player>();
        tmplBall->m_tumbler = tmpl;
        tmplBall->m_shadow = &world.CreateNode("Shadow", &node);
        tmplBall->m_smashingMode = &smashingMode;
        tmplBall->m_feverActive = &feverActive;
        tmplBall->m_feverCounter = &feverCounter;
        tmplBall->m_dustParticles = &Emitter(node, "Dust");
        tmplBall->m_regularParticles = &Emitter(node, "Regular");
        tmplBall->m_hitParticles = &Emitter(node, "Hit");
        tmplBall->m_feverParticles = &Emitter(node, "Fever");
        tmpl->m_playerBall = tmplBall;
    }

    // One canvas with the labels, the fever meter and the continue panel with its button.
    void AddInterface(SceneNode& root) {
        SceneNode& ui = world.CreateNode("UI", &root);
        ui.AddComponent<Canvas>();
        ui.AddComponent<GraphicRaycaster>();
        SceneNode& points = UiElement("Points", ui, {400, 200}, {0, 700});
        tmpl->m_pointsLabel = &points.AddComponent<TextLabel>();
        points.SetActive(false);
        tmpl->m_tapToPlay = &UiElement("TapToPlay", ui, {400, 100}, {0, -200});
        tmpl->m_logo = &UiElement("Logo", ui, {400, 100}, {0, 400});
        SceneNode& meter = UiElement("FeverMeter", ui, {600, 20}, {0, 600});
        tmpl->m_feverMode = &meter.AddComponent<Image>();
        SceneNode& screen = UiElement("GameOverScreen", ui, {1080, 1920}, {0, 0});
        screen.AddComponent<Image>().color = ColorF::Black();
        tmpl->m_gameOverScreen = &screen;
        tmpl->m_gameOverLabel = &UiElement("GameOverLabel", ui, {400, 100}, {0, 0}).AddComponent<TextLabel>();
        SceneNode& revive = UiElement("ReviveMenu", ui, {1080, 400}, {0, 660});
        revive.SetActive(false);
        tmpl->m_reviveMenu = &revive;
        tmpl->ReviveButton = &UiElement("ReviveButton", revive, {400, 200}, {0, 0}).AddComponent<Button>();
        tmpl->ReviveButton->interactable = false;
        SceneNode& top = UiElement("TopScore", ui, {200, 100}, {300, 800});
        TopScore& topScore = top.AddComponent<TopScore>();
        topScore.Text = &top.AddComponent<TextLabel>();
        tmpl->TopScoreScript = &topScore;
        // A control that stays on screen during play, so a touch on it can be tried.
        tmpl->StartGameButton = &UiElement("StartGameButton", ui, {400, 200}, {0, 660});
        tmpl->StartGameButton->AddComponent<Button>();
    }
};

class TumblerTest : public ::testing::Test {
protected:
    TumblerWorld w;
};

}  // namespace tumbler::test
