// The end of a game: the one continue per game, the end-of-game sequence that starts the next game by
// itself, and the colour switch that every new zone (and the end of a game) runs.

#include <cstddef>
#include <string>

#include "game/TopScore.h"
#include "game/Tumbler.h"
#include "geometry/HelixSlice.h"
#include "platform/Analytics.h"
#include "platform/FrameEvents.h"
#include "platform/InputState.h"
#include "platform/ParticleEmitter.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "platform/ui/TextLabel.h"
#include "shell/EasyAudio.h"
#include "tower/EasyGameCamera.h"
#include "tower/LookSettings.h"
#include "tower/Player.h"

namespace tumbler {

namespace {
constexpr float kBallScaleDownDuration = 0.5f;
constexpr Vec3 kBallLift{0.0f, 5.0f, 0.0f};
// How far the score card dims the backdrop, and the warm gold of a beaten best.
constexpr float kScoreCardDim = 0.55f;
constexpr ColorF kNewBestColor{1.0f, 0.84f, 0.3f, 1.0f};
}  // namespace

void Tumbler::GameOver(bool preGameOver) {
    // Once the end-of-game sequence runs, the game is ending whatever else asks: a second sequence
    // would start two new games.
    if (IsRoutineRunning(m_gameOverRoutine))
        return;
    GetWorld().Service<FrameEvents>().Record(preGameOver ? "GameOver(true)" : "GameOver(false)");

    if (TopScoreScript != nullptr)
        TopScoreScript->SubmitScore(m_points);
    EasyGameCamera::SetShakeFrequency(Vec3::Zero());
    EasyGameCamera::SetShakeStrength(Vec3::Zero());
    m_gameInProgress = false;
    m_gameOver = true;
    m_feverCounter->Value = 0.0f;
    SceneNode& ball = m_playerBall->Node();
    ball.SetPosition(ball.Position() + kBallLift);
    m_singleSmash = false;

    if (preGameOver && m_reviveAvailable) {
        // The continue is offered; the tower stays as it is.
        if (m_reviveMenu != nullptr)
            m_reviveMenu->SetActive(true);
        return;
    }
    if (!preGameOver && m_reviveMenu != nullptr)
        m_reviveMenu->SetActive(false);

    m_gameOverRoutine = StartRoutine(GameOverRoutine(kBallScaleDownDuration));
    // The tower bursts from the top down.
    for (std::size_t i = 0; i < m_slicesList.size(); ++i) {
        m_slicesList[i]->BreakAnimation(0.25f + 0.01f * static_cast<float>(i));
    }
    m_slicesList.clear();
    m_playerBall->SetParticles(0);
}

// The same game goes on: the ball, lifted at the failure, falls back onto the same top slice.
void Tumbler::ContinueTheGame() {
    if (!ContinueOffered())
        return;
    GetWorld().Service<FrameEvents>().Record("Continue");
    // A finger still down from pressing the control must not smash, until it is lifted. A control
    // pressed on its release (a click) leaves no finger down, and the next press is a smash: blocking
    // until the next release would swallow that first tap.
    m_blockSmashing = GetWorld().Service<InputState>().PointerIsDown();
    m_gameInProgress = true;
    m_gameOver = false;
    EasyAudio::PlaySfx("slow-air-swoosh", 0.5f, 5.0f, 5.0f);
    if (m_reviveMenu != nullptr)
        m_reviveMenu->SetActive(false);
    m_reviveAvailable = false;
    m_playerBall->ContinuePlayer();
}

bool Tumbler::ContinueOffered() const {
    return m_gameOver && m_reviveAvailable && !IsRoutineRunning(m_gameOverRoutine);
}

// About 3.2 s from the failure to the next game: 0.2 + 0.5 + 0.5 + 1 + 1, plus a frame per loop pass.
Routine Tumbler::GameOverRoutine(float ballScaleDownDuration) {
    SendGameOverEvent();
    float timer = 0.0f;
    EasyAudio::StopMusic(kMusic, 0.0f);
    m_feverCounter->Value = 0.0f;
    co_await WaitSeconds{0.2f};

    EasyAudio::PlaySfx("huge-explosion", 1.0f, 1.0f, 1.0f);
    SceneNode& ball = m_playerBall->Node();
    while (timer < ballScaleDownDuration) {
        timer += GetWorld().Clock().DeltaTime();
        const float s = Lerp(1.0f, 0.0f, timer / ballScaleDownDuration);
        ball.SetLocalScale({s, s, s});
        co_await WaitFrame{};
    }
    timer = 0.0f;
    while (timer < ballScaleDownDuration) {
        timer += GetWorld().Clock().DeltaTime();
        co_await WaitFrame{};
    }
    m_playerBall->SetParticles(0);
    ShowScoreCard();
    co_await WaitSeconds{1.0f};

    m_currentDifficultyPoints = 0;
    StartRoutine(SwitchBackgroundColorRoutine(0));
    SetPoints(0);
    AddPoints(0);
    co_await WaitSeconds{1.0f};
    RequestNewGame();
}

// Once the tower has burst: the game's points over a dimmed backdrop, and the best score, or a mark
// when this game beat it. The next game's start fades both out again.
void Tumbler::ShowScoreCard() {
    if (m_gameOverScreen == nullptr || m_gameOverLabel == nullptr)
        return;
    const bool newBest = m_points > m_bestBeforeGame;
    m_gameOverLabel->SetText(
        "<size=34>GAME OVER\n<size=120>" + std::to_string(m_points) + "\n<size=44>" +
        (newBest ? std::string("NEW BEST!") : "BEST " + std::to_string(m_bestBeforeGame)));
    m_gameOverLabel->color = (newBest ? kNewBestColor : ColorF::White()).WithAlpha(0.0f);
    RestartFade(m_scoreCardFade, m_gameOverScreen, 0.0f, 0.3f, kScoreCardDim);
    RestartFade(m_scoreLabelFade, &m_gameOverLabel->Node(), 0.0f, 0.3f, 1.0f);
}

void Tumbler::SendGameOverEvent() {
    World& world = GetWorld();
    const AnalyticsParameters parameters{
        {"Points", m_points},
        {"PlayTime", m_gameTimer},
        {"TotalPlayTime", static_cast<float>(world.Clock().TimeSinceLevelLoad())},
        {"HasUsedRevive", false},
    };
    world.Service<Analytics>().CustomEvent("GameOver", parameters);
}

// The particle multipliers keep growing with the zone; the colour schemes repeat.
Routine Tumbler::SwitchBackgroundColorRoutine(std::int32_t newColorIndex) {
    const ColorScheme& scheme = ZoneMultipliers(newColorIndex);
    co_await WaitSeconds{0.05f};

    SetBackgroundColors(scheme);
    ColorSlices(scheme);
}

void Tumbler::ShowZoneColors(std::int32_t colorIndex) {
    const ColorScheme& scheme = ZoneMultipliers(colorIndex);
    SetBackgroundColors(scheme);
    ColorSlices(scheme);
}

const ColorScheme& Tumbler::ZoneMultipliers(std::int32_t newColorIndex) {
    m_currentColorIndex = newColorIndex;
    const auto index = static_cast<float>(newColorIndex);
    if (ParticleEmitter* fever = m_playerBall->FeverParticles())
        fever->rateOverDistanceMultiplier = index * 2.0f + 5.0f;
    // Only the first half of the background emitters follows the zone.
    const std::size_t tuned = m_backgroundParticles.size() / 2;
    for (std::size_t i = 0; i < tuned; ++i) {
        if (ParticleEmitter* emitter = m_backgroundParticles[i]) {
            emitter->rateOverTimeMultiplier = static_cast<float>(m_currentColorIndex) + 5.0f;
            emitter->simulationSpeed = static_cast<float>(m_currentColorIndex) * 0.4f + 1.0f;
        }
    }
    return *m_colorSchemes[static_cast<std::size_t>(newColorIndex) % m_colorSchemes.size()];
}

void Tumbler::ColorSlices(const ColorScheme& scheme) {
    // In use or free: the whole pool of the current theme, so every slice it hands out matches.
    for (HelixSlice* slice : m_slicesPools[static_cast<std::size_t>(m_currentSliceTheme)])
        ColorSlice(*slice, scheme, m_feverActive->Value);
}

void Tumbler::ColorSlice(HelixSlice& slice, const ColorScheme& scheme, bool fever) {
    const bool bold = look::IsOn(GetWorld(), look::kBoldObstacles);
    const std::vector<Color8>& obstacle = bold ? look::BoldObstacleColors() : scheme.ObstacleColors;
    const std::vector<Color8>& obstacleGlow =
        bold ? look::BoldObstacleGlowColors() : scheme.ObstacleGlowColors;
    slice.SetSrcColors(scheme.RegularColors, obstacle, scheme.RegularGlowColors, obstacleGlow, fever);
}

void Tumbler::ApplySettings() {
    if (m_colorSchemes.empty() || m_slicesPools.empty())
        return;
    ColorSlices(*m_colorSchemes[static_cast<std::size_t>(m_currentColorIndex) % m_colorSchemes.size()]);
}

void Tumbler::RestartGame() {
    StartNewGameInternal();
    StopRoutine(m_gameOverRoutine);
    m_gameOverRoutine = {};
    RequestNewGame();
}

}  // namespace tumbler
