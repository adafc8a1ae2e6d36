/*
 * Puts a real Player through its paces in a hand-built world, with a FakeGame answering the calls
 * it makes on its game. Build creates audio, camera, tower and ball in that order, then starts the
 * music and the ball; Assemble steps on until the ball is ready to play. The ball holds pointers
 * to the fixture's flags and counter, so a test steers it by writing them and reads its results
 * from the same place. The game's slice list shrinks as slices are cleared, while the fixture's
 * own list keeps them all.
 */
#pragma once
// A ball in a small world: effects and music by clip name, a camera rig, a tower of generated
// slices, and a fake game that keeps the play flags and the tower list the way the game does.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ColorScheme.h"
#include "geometry/HelixSlice.h"
#include "geometry/HelixSliceGenerator.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/ParticleEmitter.h"
#include "platform/SpriteDisplay.h"
#include "platform/World.h"
#include "shell/EasyAudio.h"
#include "tower/BoolS.h"
#include "tower/EasyGameCamera.h"
#include "tower/FloatS.h"
#include "tower/IBallGame.h"
#include "tower/Player.h"

namespace tumbler::test {

inline constexpr float kStep = 0.02f;  // one frame, one fixed step
inline constexpr std::int32_t kRegularRing = 0;
inline constexpr std::int32_t kObstacleRing = 0xFF;  // every bit of an 8-bit ring
inline constexpr float kSpriteScale = 0.8f;

class FakeGame : public IBallGame {
public:
    // The vectors would still grow past 256 entries, but that growth would count as an allocation
    // in the tests that expect none.
    FakeGame() {
        // Room for every call a test makes, so recording them allocates nothing during play.
        clears.reserve(256);
        combos.reserve(256);
        gameOvers.reserve(256);
    }

    // Needs `player` set and at least one slice, since front() of an empty vector is undefined.
    // The ball is told before the list changes, so during ClearedSlice GetTopSlice still returns
    // the slice being cleared.
    void ClearTopSlice(bool justPass) override {
        clears.push_back(justPass);
        player->ClearedSlice();
        HelixSlice* top = slices.front();
        // Just the pointer leaves the list; the slice stays reachable through BallTest::tower, so
        // a test can still inspect it after it was cleared.
        slices.erase(slices.begin());
        // Without animation both the node and the slice are switched off at once, which avoids the
        // arrays that a fly-apart run allocates.
        if (!animate) {
            top->Node().SetActive(false);
            top->SetActive(false);
        } else if (justPass) {
            top->PassAnimation(0.0f);
        } else {
            top->BreakAnimation(0.0f);
        }
    }
    HelixSlice* GetTopSlice() override { return slices.empty() ? nullptr : slices.front(); }
    void SetCombo(bool value) override { combos.push_back(value); }
    // The flags change one way: nothing in this class sets them back, so a test that wants to play
    // on must do it itself.
    void GameOver(bool preGameOver) override {
        gameOvers.push_back(preGameOver);
        inProgress = false;
        over = true;
    }
    bool GameInProgress() const override { return inProgress; }
    bool LevelReady() const override { return levelReady; }
    bool GameIsOver() const override { return over; }

    Player* player = nullptr;
    std::vector<HelixSlice*> slices;  // top first
    bool inProgress = true;
    bool levelReady = true;
    bool over = false;
    bool animate = true;  // cleared slices fly apart, as in the game
    std::vector<bool> clears;
    std::vector<bool> combos;
    std::vector<bool> gameOvers;
};

// Eight samples a second keep long clips small: 130 seconds of music take 1040 samples and a
// half-second effect takes 4. A fraction of a sample is cut off.
inline std::shared_ptr<const AudioClip> SilentClip(const std::string& name, float seconds) {
    constexpr int kRate = 8;
    return std::make_shared<AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f), kRate);
}

class BallTest : public ::testing::Test {
protected:
    // One slice per mask, top first, slice i at height -2.5 i; the ball waits at 15 to assemble.
    void Build(const std::vector<std::int32_t>& masks) {
        // The order matters: the music clip has to be registered before PlayMusic asks for it by
        // name, and the game's slice list is filled before AddBall activates the ball.
        AddAudio();
        AddCameraRig();
        AddTower(masks);
        AddBall();
        EasyAudio::PlayMusic(Player::kMusic, 0.25f, true);
        ball->ResetPlayer();
        ball->ContinuePlayer();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(kStep);
    }
    // Until the music has run half a second and the ball is whole; its first play step has run.
    void Assemble() {
        // Gives up after 100 steps, 2 seconds of play. The ASSERT below returns from Assemble
        // alone, so a calling test carries on after the failure unless it checks for it.
        for (int i = 0; i < 100 && ball->SpherePartsTimer() > 0.0f; ++i)
            Step();
        ASSERT_EQ(ball->SpherePartsTimer(), 0.0f);
    }
    // Steps until done() holds, at most limit frames; false when it never did.
    template <class Done>
    bool StepUntil(Done done, int limit = 500) {
        // The condition is tested before each step and once more after the last one. A condition
        // that already holds costs no step, and one met by the final step still counts.
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Step();
        }
        return done();
    }

    float BallY() const { return ball->Node().Position().y; }
    AudioSource& Music() const { return *EasyAudio::GetMusicAudioSource(Player::kMusic); }
    bool Playing(const std::string& sfx) const {
        // Several sources can carry the same name, so a stopped one does not end the search.
        for (AudioSource* s : EasyAudio::Instance()->SfxSources()) {
            if (s->Node().Name() == sfx && s->IsPlaying())
                return true;
        }
        return false;
    }
    static bool On(const ParticleEmitter& e) { return e.IsPlaying() && e.emissionEnabled; }
    // Not the opposite of On: an emitter that is still playing with its emission switched off is
    // neither.
    static bool Off(const ParticleEmitter& e) { return !e.IsPlaying() && !e.emissionEnabled; }

    // Declared before the scope below, which is built from it and so ends before the world does.
    World world;
    // The test reaches the shell through its static entry points between the world's frames.
    World::Scope current{world};
    FakeGame game;
    // A test starts smashing by setting Value here; the ball sees it through the pointer given in
    // AddBall.
    BoolS smashing;
    BoolS fever;
    FloatS feverCounter;
    std::shared_ptr<Material> material = std::make_shared<Material>();
    ColorScheme scheme;
    std::vector<HelixSlice*> tower;  // every slice built, top first
    SceneNode* rig = nullptr;
    SceneNode* cameraNode = nullptr;
    SceneNode* shadow = nullptr;
    SceneNode* glow = nullptr;
    SceneNode* bottom = nullptr;
    SceneNode* splatTemplate = nullptr;
    std::vector<SceneNode*> parts;
    ParticleEmitter* dust = nullptr;
    ParticleEmitter* regular = nullptr;
    ParticleEmitter* hit = nullptr;
    ParticleEmitter* feverEmitter = nullptr;
    Player* ball = nullptr;
    // Runs after the ball's fields are set and before its creation step.
    std::function<void()> beforeBallCreation;

private:
    void AddAudio() {
        SceneNode& node = world.CreateNode("Audio");
        // The node stays inactive while the component is filled, so that whatever runs on
        // activation finds the clips in place.
        node.SetActive(false);
        auto& audio = node.AddComponent<EasyAudio>();
        audio.m_sfx = {SilentClip("soccer-ball-bounce-grass", 0.5f), SilentClip("metal-car-trunk-hit", 0.5f),
                       SilentClip("slow-air-swoosh", 0.5f)};
        audio.m_music = {SilentClip(Player::kMusic, 130.0f)};
        node.SetActive(true);
    }

    void AddCameraRig() {
        rig = &world.CreateNode("CameraRig");
        rig->SetPosition({0.0f, 20.0f, -28.0f});
        // As with the audio, the rig is activated after its camera has been assigned.
        rig->SetActive(false);
        cameraNode = &world.CreateNode("Camera", rig);
        auto& camera = cameraNode->AddComponent<Camera>();
        rig->AddComponent<EasyGameCamera>().m_camera = &camera;
        rig->SetActive(true);
    }

    void AddTower(const std::vector<std::int32_t>& masks) {
        SceneNode& towerNode = world.CreateNode("Tower");
        SliceThemeDescription theme;
        theme.SegmentsCount = 8;
        for (std::size_t i = 0; i < masks.size(); ++i) {
            HelixSlice& slice =
                HelixSliceGenerator::GenerateSlice(world, 2.0f, theme, material, nullptr, scheme);
            // The slice is first set up plainly with index 0, and its default transforms are saved
            // and reset before it joins the tower. The second Setup gives it its own index and
            // mask: with masks {0, 0xFF} the second slice gets index 1 and all eight bits as
            // obstacles.
            slice.Setup(0, 0.0f, 0);
            slice.SaveDefaultTransforms();
            slice.Reset();
            slice.Node().SetParent(&towerNode, false);
            slice.Setup(static_cast<int>(i), 0.0f, masks[i]);
            slice.SetActive(true);
            tower.push_back(&slice);
        }
        // A copy of the list, so erasing from the game's list leaves `tower` whole.
        game.slices = tower;
    }

    ParticleEmitter& Emitter(SceneNode& parent, const char* name) {
        SceneNode& node = world.CreateNode(name, &parent);
        auto& emitter = node.AddComponent<ParticleEmitter>(16);
        // With both flags off a new emitter does not start by itself, so one found On later was
        // switched on during play.
        emitter.playOnCreate = false;
        emitter.emissionEnabled = false;
        return emitter;
    }

    void AddBall() {
        SceneNode& node = world.CreateNode("Ball");
        // Kept inactive until the fields are set, because the creation step runs on activation.
        node.SetActive(false);
        SceneNode& sphere = world.CreateNode("Sphere", &node);
        bottom = &world.CreateNode("Bottom", &sphere);
        bottom->SetLocalPosition({0.0f, -0.5f, 0.0f});
        for (int i = 0; i < 3; ++i) {
            SceneNode& part = world.CreateNode("Part", &sphere);
            // Each part gets its own place and turn, so no two share a rest pose: the third sits
            // at x 0.2, turned 60 degrees.
            part.SetLocalPosition({0.1f * static_cast<float>(i), 0.0f, 0.0f});
            part.SetLocalEulerAngles({0.0f, 30.0f * static_cast<float>(i), 0.0f});
            part.SetLocalScale(Vec3::One() * 100.0f);
            parts.push_back(&part);
        }
        glow = &world.CreateNode("WhiteGlow", &node);
        // The shadow and the splat template are created without a parent, so they do not inherit
        // the ball's movement or its inactive state.
        shadow = &world.CreateNode("Shadow");
        splatTemplate = &world.CreateNode("Splat");
        splatTemplate->AddComponent<SpriteDisplay>();
        splatTemplate->SetLocalScale(Vec3::One() * kSpriteScale);
        splatTemplate->SetActive(false);  // a template is never shown itself
        dust = &Emitter(node, "Dust");
        regular = &Emitter(node, "Regular");
        hit = &Emitter(node, "Hit");
        feverEmitter = &Emitter(node, "Fever");

        ball = &node.AddComponent<Player>();
        ball->m_sphereParts = parts;
        ball->m_shadow = shadow;
        ball->m_fullShadowScale = 1.6f;
        ball->m_shadowDistance = 10.0f;
        ball->m_tumbler = &game;
        ball->m_regularParticles = regular;
        ball->m_dustParticles = dust;
        ball->m_hitParticles = hit;
        ball->m_feverParticles = feverEmitter;
        ball->m_bottomPoint = bottom;
        ball->m_smashingMode = &smashing;
        ball->m_feverActive = &fever;
        ball->m_feverCounter = &feverCounter;
        ball->m_whiteGlow = glow;
        ball->m_splats = {splatTemplate};
        ball->m_maxSpeed = 20.0f;
        ball->m_gravity = 120.0f;
        // Speed counts downwards, so a bounce is negative while gravity is positive; a negative
        // CurrentSpeed means the ball is rising.
        ball->m_bounceForce = -30.0f;
        // Calling an empty std::function throws, hence the test. A hook can still change the
        // fields here, before activation makes the ball use them.
        if (beforeBallCreation)
            beforeBallCreation();
        node.SetActive(true);
        // Set after activation, so ClearTopSlice, which dereferences it, cannot be used while the
        // ball is being created.
        game.player = ball;
    }
};

}  // namespace tumbler::test
