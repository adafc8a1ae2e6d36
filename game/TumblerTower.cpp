// The tower: the slice pools built once at start-up, the background quad, and the stack of slices
// below the ball, grown one slice at a time as the ball descends.

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <limits>
#include <string>

#include "game/Tumbler.h"
#include "game/TumblerObstacleMask.h"
#include "geometry/HelixSlice.h"
#include "geometry/HelixSliceGenerator.h"
#include "geometry/MeshGenerator.h"
#include "platform/MeshDisplay.h"
#include "platform/Physics.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "tower/EasyGameCamera.h"
#include "tower/Player.h"

namespace tumbler {

namespace {
constexpr float kSliceHeight = 2.0f;
constexpr Vec3 kBackgroundScale{1000.0f, 530.0f, 1000.0f};
constexpr Vec3 kBackgroundPosition{0.0f, 0.0f, 1000.0f};
}  // namespace

void Tumbler::Init() {
    assert(!m_slicesThemes.empty() && "the scene must give the game at least one slice theme");
    assert(!m_colorSchemes.empty() && m_colorSchemes.front() != nullptr &&
           "the scene must give the game at least one colour scheme");
    assert(m_levelObject != nullptr && m_playerBall != nullptr && "the level node or the ball is not set");
    assert(m_smashingMode != nullptr && m_feverCounter != nullptr && m_feverActive != nullptr &&
           "the cells shared with the ball are not set");

    m_colorScheme = m_colorSchemes.front();
    PreparePool();
    GetWorld().Logger().Write("Init()");
    BuildBackground();
    m_currentDifficultyPoints = 0;
    // The label's storage grows to the longest number once, here, so that scoring never grows it.
    ShowPoints(std::numeric_limits<std::int32_t>::min());
    ShowPoints(m_points);

    Player& ball = *m_playerBall;
    ball.m_currentDificulty = 0;
    ball.m_maxSpeed = 20.0f;
    ball.m_gravity = 120.0f;
    ball.m_bounceForce = -30.0f;
}

void Tumbler::PreparePool() {
    World& world = GetWorld();
    const std::size_t poolSize = m_slicesPoolSize > 0 ? static_cast<std::size_t>(m_slicesPoolSize) : 0;
    m_slicesPools.reserve(m_slicesThemes.size());
    for (const SliceThemeDescription& theme : m_slicesThemes) {
        std::vector<HelixSlice*>& pool = m_slicesPools.emplace_back();
        pool.reserve(poolSize);
        for (std::size_t i = 0; i < poolSize; ++i) {
            HelixSlice& slice = HelixSliceGenerator::GenerateSlice(
                world, kSliceHeight, theme, m_sliceMaterial, m_outlineMaterial, *m_colorScheme);
            slice.Setup(0, 0.0f, 0);
            slice.SaveDefaultTransforms();
            slice.Node().SetActive(false);
            pool.push_back(&slice);
        }
    }
    ReserveForPools();
    ReserveRoutines();
}

// What the pools may need all at once, so that play allocates nothing: the tower never holds more
// than a whole pool; every slice may come alive (its colliders join the physics' list); and a whole
// pool breaks apart at the end of a game while a restart may start the next game's passes before the
// last of them has landed.
void Tumbler::ReserveForPools() {
    std::size_t largest = 0;
    std::size_t bits = 0;
    for (const auto& pool : m_slicesPools) {
        largest = std::max(largest, pool.size());
        for (const HelixSlice* slice : pool)
            bits += slice->Bits().size();
    }
    m_slicesList.reserve(largest);
    // Each slice may hold every splat of the ball's pool, which never clones during play.
    const std::size_t splats =
        m_playerBall != nullptr ? m_playerBall->m_splats.size() * SplatPool::kPerTemplate : 0;
    for (const auto& pool : m_slicesPools) {
        for (HelixSlice* slice : pool)
            slice->ReserveSplats(splats);
    }
    Physics& physics = GetWorld().Service<Physics>();
    physics.Reserve(physics.ColliderCount() + bits);
    if (!m_slicesPools.empty() && !m_slicesPools.front().empty())
        m_slicesPools.front().front()->ReserveAnimations(2 * largest);
}

// Every slice of the current theme is in the tower or still flying apart: a pace the pool was not
// sized for (a long fever in a late zone clears slices faster than their breaks hand them back). One
// more slice joins the pool for the rest of the run, in the colours of the zone now showing; the
// only allocation of play, and only when the pace reaches a new high.
HelixSlice* Tumbler::GrowPool() {
    const auto theme = static_cast<std::size_t>(m_currentSliceTheme);
    World& world = GetWorld();
    HelixSlice& slice = HelixSliceGenerator::GenerateSlice(
        world, kSliceHeight, m_slicesThemes[theme], m_sliceMaterial, m_outlineMaterial, *m_colorScheme);
    slice.Setup(0, 0.0f, 0);
    slice.SaveDefaultTransforms();
    slice.Node().SetActive(false);
    const ColorScheme& scheme =
        *m_colorSchemes[static_cast<std::size_t>(m_currentColorIndex) % m_colorSchemes.size()];
    ColorSlice(slice, scheme, false);
    std::vector<HelixSlice*>& pool = m_slicesPools[theme];
    pool.push_back(&slice);
    ReserveForPools();
    world.Logger().Write("Slice pool grown | Theme: " + std::to_string(m_currentSliceTheme) +
                         " | Slices: " + std::to_string(pool.size()));
    slice.SetActive(true);
    return &slice;
}

// The routines play starts, in the routine pool from the start: the first fever, zone or game over
// then allocates nothing. Each is made only to be measured; none runs.
void Tumbler::ReserveRoutines() {
    static constexpr char kSites[4] = {};
    Routine::ReserveFrames(&kSites[0], ComboRoutine(false), 2);
    Routine::ReserveFrames(&kSites[1], SwitchBackgroundColorRoutine(0), 2);
    Routine::ReserveFrames(&kSites[2], GameOverRoutine(0.0f), 1);
    Routine::ReserveFrames(&kSites[3], FadeRoutine(nullptr, 0.0f, 0.0f, 0.0f), 4);
}

void Tumbler::BuildBackground() {
    MeshGenerator::StartNewMesh();
    MeshGenerator::AddQuad({-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 0.0f},
                           {-1.0f, -1.0f, 0.0f});
    m_backgroundMesh = MeshGenerator::BuildMesh();
    SetBackgroundColors(*m_colorScheme);

    SceneNode& node = GetWorld().CreateNode("Background");
    MeshDisplay& display = node.AddComponent<MeshDisplay>();
    display.mesh = m_backgroundMesh;
    display.material = m_backgroundMaterial;
    // Stands in front of the camera and moves with it. Without a rig it stays where it was made.
    if (EasyGameCamera* camera = EasyGameCamera::Instance())
        node.SetParent(&camera->Node(), false);
    node.SetLocalScale(kBackgroundScale);
    node.SetLocalPosition(kBackgroundPosition);
    node.SetLocalRotation(Quat::Identity());
    node.SetLayer(GetWorld().LayerFromName("Background"));
    m_backgroundNode = &node;
}

// The top edge takes the scheme's first background colour, the bottom edge its second.
void Tumbler::SetBackgroundColors(const ColorScheme& scheme) {
    const ColorF top = scheme.BackgroundColors[0].ToFloat();
    const ColorF bottom = scheme.BackgroundColors[1].ToFloat();
    const std::array<ColorF, 4> colors{top, top, bottom, bottom};
    m_backgroundMesh->SetColorsF(colors);
}

// The slices of the list go back to the pool without an animation. They are hidden as well, so that
// no free slice is left standing in the scene with live colliders until it is taken again.
void Tumbler::ClearPreviousLevel() {
    for (HelixSlice* slice : m_slicesList) {
        slice->SetActive(false);
        slice->Node().SetActive(false);
    }
    m_slicesList.clear();
    m_lastSlice = nullptr;
    m_lastSliceIndex = 0;
    m_stepsSinceGrowth = 0;
}

// The whole starting stack, at scale zero: it grows in during the first second of the game.
void Tumbler::BuildLevel(std::int32_t /*index*/) {
    do {
        AddSlice()->Node().SetLocalScale(Vec3::Zero());
    } while (TowerShort());
}

// One slice a frame, as a rule; but a frame that ran several physics steps (a slow frame rate) may add
// a slice for each, so that a ball smashing at a late zone's pace never outruns the tower. The ball
// clears at most a slice a step, so the tower never holds more slices than its depth needs. Once the
// tower has burst at the end of a game nothing may stack up again under it.
void Tumbler::GrowTower() {
    std::int32_t budget = std::max<std::int32_t>(m_stepsSinceGrowth, 1);
    m_stepsSinceGrowth = 0;
    if (IsRoutineRunning(m_gameOverRoutine))
        return;
    while (budget-- > 0 && TowerShort())
        AddSlice();
}

bool Tumbler::TowerShort() const {
    return m_lastSlice == nullptr || m_lastSlice->Node().Position().y > BallHeight() - m_firstToLastDistance;
}

// Never empty: a pool that is used up grows.
HelixSlice* Tumbler::AddSlice() {
    HelixSlice* slice = GrabSliceFromPool();
    if (slice == nullptr)
        slice = GrowPool();
    slice->Reset();

    m_obstacleMaskChangeProbability = TumblerObstacleMask::ChangeProbability(m_lastSliceIndex);
    m_obstacleMask = TumblerObstacleMask::Next(m_obstacleMask, m_obstacleMaskChangeProbability, m_bitsCount,
                                               GetWorld().Rng());

    slice->Node().SetParent(m_levelObject, true);
    slice->Setup(m_lastSliceIndex, 0.0f, m_obstacleMask);
    if (m_comboMode)
        slice->SwitchToCombo();
    slice->Node().SetActive(true);

    ++m_lastSliceIndex;
    m_slicesList.push_back(slice);
    m_lastSlice = slice;
    return slice;
}

// The first free slice in pool order, so the same seed always builds the same towers.
HelixSlice* Tumbler::GrabSliceFromPool() {
    for (HelixSlice* slice : m_slicesPools[static_cast<std::size_t>(m_currentSliceTheme)]) {
        if (!slice->Active()) {
            slice->SetActive(true);
            return slice;
        }
    }
    return nullptr;
}

void Tumbler::ChangeObstacleMask() {
    m_obstacleMask = TumblerObstacleMask::Flip(m_obstacleMask, m_bitsCount, GetWorld().Rng());
}

float Tumbler::BallHeight() const {
    return m_playerBall->Node().Position().y;
}

}  // namespace tumbler
