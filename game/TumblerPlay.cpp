// Play and scoring: the start of a game, the per-frame turn and growth of the tower, the touch turned
// into the shared smashing flag, the fever meter and look, and the points of cleared slices.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "game/TopScore.h"
#include "game/Tumbler.h"
#include "geometry/HelixSlice.h"
#include "platform/AudioSource.h"
#include "platform/FrameEvents.h"
#include "platform/LocalClock.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "shell/DailyTower.h"
#include "shell/EasyAudio.h"
#include "shell/EasyInput.h"
#include "shell/EasySaveData.h"
#include "tower/EasyGameCamera.h"
#include "tower/Player.h"

namespace tumbler {

namespace {
constexpr int kTargetFrameRate = 60;
constexpr float kMusicVolume = 0.25f;
constexpr float kFeverMusicVolume = 0.5f;
constexpr float kComboFade = 0.05f;
constexpr float kTowerDegreesPerSecond = 80.0f;
constexpr float kGlowRange = 10.0f;
// The meter is empty at a fever count of 1 and full from a little above 20.
constexpr float kFeverMeterScale = 19.95f;
constexpr float kFeverMeterOffset = 0.05f;

void SetActive(SceneNode* node, bool active) {
    if (node != nullptr)
        node->SetActive(active);
}
}  // namespace

void Tumbler::OnFirstFrame() {
    GetWorld().Clock().SetTargetFrameRate(kTargetFrameRate);
    RequestNewGame();
}

void Tumbler::FrameStart() {
    if (!m_newGamePending)
        return;
    m_newGamePending = false;
    StartNewGame();
}

void Tumbler::ChooseDailyGame(std::int32_t day) {
    m_chosenGameSeed = DailyTower::GameSeed(day);
    m_chosenDay = day;
}

void Tumbler::StartDailyGame() {
    World& world = GetWorld();
    // A replay chose the next game already (the press that started its daily game is in the replay
    // too): its day stands, not the viewer's.
    if (m_chosenGameSeed) {
        RequestNewGame();
        return;
    }
    const std::optional<std::int32_t> today = DailyTower::DayOf(world.Service<LocalClock>().UtcNow());
    if (!today) {
        world.Logger().Write("Daily tower: the clock's date is not one the daily tower knows");
        return;
    }
    world.Logger().Write("Daily tower: " + DailyTower::DayText(*today));
    ChooseDailyGame(*today);
    RequestNewGame();
}

void Tumbler::StartNewGame() {
    World& world = GetWorld();
    m_newGamePending = false;
    world.Service<FrameEvents>().Record("StartNewGame");
    ++m_gamesStarted;
    m_gameSeed = m_chosenGameSeed ? *m_chosenGameSeed : world.DrawGameSeed();
    m_gameDay = m_chosenDay;
    m_chosenGameSeed.reset();
    m_chosenDay.reset();
    world.SeedPlay(m_gameSeed);
    // What one game would hand the next: the fixed steps' phase, the tower's turn, a latched tap or a
    // blocked finger.
    world.Clock().RestartFixedSteps();
    m_angle = 0.0f;
    m_levelObject->SetLocalRotation(Quat::Identity());
    m_singleSmash = false;
    m_blockSmashing = false;

    m_currentSliceTheme = world.Rng().Range(0, static_cast<int>(m_slicesThemes.size()));
    m_levelReady = false;
    SetActive(m_reviveMenu, false);
    m_reviveAvailable = true;
    ClearPreviousLevel();
    world.Logger().Write("Start New Game | Theme: " + std::to_string(m_currentSliceTheme));

    m_gameTimer = 0.0f;
    m_obstacleMaskChangeProbability = 0.1f;
    // Every segment of this theme's rings may become an obstacle. Were some never to, a ball held
    // over one of them (the tower's turn at smashing speed keeps it over the same segment slice after
    // slice) would be safe for ever.
    m_bitsCount =
        std::clamp(m_slicesThemes[static_cast<std::size_t>(m_currentSliceTheme)].SegmentsCount, 1, 32);
    m_obstacleMask = 0;
    ChangeObstacleMask();
    m_currentDifficultyPoints = 0;

    EasyAudio::PlayMusic(kMusic, kMusicVolume, true, false);
    m_gameInProgress = true;
    m_gameOver = false;
    // Only shown by the save-data displays; nothing else in the game changes them.
    EasySaveData::SetIntValue("gameSlices", 0, false);
    EasySaveData::SetIntValue("gameFirstComboLength", 0, false);

    if (m_gameOverScreen != nullptr)
        RestartFade(m_scoreCardFade, m_gameOverScreen, 0.25f, 0.25f, 0.0f);
    if (m_gameOverLabel != nullptr)
        RestartFade(m_scoreLabelFade, &m_gameOverLabel->Node(), 0.0f, 0.25f, 0.0f);
    SetPoints(0);
    AddPoints(0);
    m_highscore = EasySaveData::GetIntValue("highscore", 0);
    m_bestBeforeGame = world.Service<PreferenceStore>().GetInt(TopScore::TOPSCORE_PLAYERPREF, 0);

    m_playerBall->SetParticles(1);
    m_playerBall->ResetPlayer();
    // The first zone's colours, out of fever, on this theme's pool and the backdrop at once: a
    // restart in a later zone, or a pool last used in one, would start the game in other colours
    // than a fresh world's.
    ShowZoneColors(0);
    BuildLevel(0);
    SetActive(m_tapToPlay, true);
    SetActive(m_dailyButton, true);
    SetActive(StartGameButton, true);
    m_playerBall->ContinuePlayer();
}

void Tumbler::Update() {
    const float dt = GetWorld().Clock().DeltaTime();
    // The input of this frame came in before the level could turn ready in it.
    const bool readyBeforeInput = m_levelReady;
    if (EasyInput::Touched()) {
        SetActive(m_tapToPlay, false);
        SetActive(m_dailyButton, false);
        SetActive(m_logo, false);
        if (m_pointsLabel != nullptr)
            m_pointsLabel->Node().SetActive(true);
    }
    if (m_feverMode != nullptr) {
        m_feverMode->SetFillAmount(m_feverCounter->Value / kFeverMeterScale - kFeverMeterOffset);
    }
    GrowTower();
    GrowIn();
    if (m_gameTimer > 1.0f)
        m_levelReady = true;
    if (m_bgMusic == nullptr)
        m_bgMusic = EasyAudio::GetMusicAudioSource(kMusic);
    TurnTower(dt);
    m_gameTimer += dt;
    if (m_feverMode != nullptr)
        m_feverMode->color = m_feverActive->Value ? ColorF::Red() : ColorF::White();
    UpdateSmashing(readyBeforeInput);
    if (EasyInput::Released())
        m_blockSmashing = false;
    if (!m_slicesList.empty()) {
        m_slicesList.front()->SetGlow(m_gameOver ? 0.0f : kGlowRange, m_playerBall->Node().Position());
    }
    if (m_gameOver && ReviveButton != nullptr)
        ReviveButton->interactable = true;
}

// A tap is latched until the next cleared slice, so it smashes exactly one slice even when the finger
// is lifted before the ball gets there; a held finger keeps smashing. A press let go before the level
// was ready was only the first touch of the game, which hides the prompt and starts nothing else; a
// finger still down when the level turns ready smashes.
void Tumbler::UpdateSmashing(bool readyBeforeInput) {
    if (EasyInput::Touched() && !m_blockSmashing)
        m_singleSmash = true;
    if (EasyInput::Released() && !readyBeforeInput)
        m_singleSmash = false;
    m_smashingMode->Value = !m_blockSmashing && (EasyInput::Touching() || m_singleSmash);
}

// The starting stack grows in from the top down during the first second; slices added later in a
// game are already full size.
void Tumbler::GrowIn() {
    for (std::size_t i = 0; i < m_slicesList.size(); ++i) {
        const float s = Clamp01(4.0f * m_gameTimer - 0.2f * static_cast<float>(i));
        m_slicesList[i]->Node().SetLocalScale({s, s, s});
    }
}

// Faster in later zones, as the music's pitch rises; still while the time scale is 0. The angle is
// kept in [0, 360) so that hours of play do not wear away its precision.
void Tumbler::TurnTower(float dt) {
    m_angle = Repeat360(m_angle + dt * kTowerDegreesPerSecond * MusicPitch());
    m_levelObject->SetLocalRotation(Quat::Euler({0.0f, m_angle, 0.0f}));
}

float Tumbler::MusicPitch() const {
    return m_bgMusic != nullptr ? m_bgMusic->Pitch() : 1.0f;
}

void Tumbler::AddPoints(std::int32_t points) {
    SetPoints(m_points + points);
    ShowPoints(m_points);
}

// Shown as a small empty line above the large number.
void Tumbler::ShowPoints(std::int32_t points) {
    if (m_pointsLabel == nullptr)
        return;
    static constexpr std::string_view kPrefix = "<size=9>\n<size=74>";
    char text[kPrefix.size() + 12];
    kPrefix.copy(text, kPrefix.size());
    const auto end = std::to_chars(text + kPrefix.size(), text + sizeof text, points).ptr;
    m_pointsLabel->SetText(std::string_view(text, static_cast<std::size_t>(end - text)));
}

HelixSlice* Tumbler::GetTopSlice() {
    return m_slicesList.empty() ? nullptr : m_slicesList.front();
}

void Tumbler::ClearTopSlice(bool justPass) {
    if (m_slicesList.empty())
        return;
    GetWorld().Service<FrameEvents>().Record("ClearTopSlice");
    m_singleSmash = false;
    m_playerBall->ClearedSlice();

    HelixSlice& top = *m_slicesList.front();
    if (justPass) {
        top.PassAnimation(0.0f);
    } else {
        top.BreakAnimation(0.0f);
    }
    m_slicesList.erase(m_slicesList.begin());

    // The pop rises with the streak before the fever and falls during it.
    const float pitch = std::sqrt(std::max(m_playerBall->CurrentCombo(), 0.0f)) * 0.4f + 1.2f;
    EasyAudio::PlaySfx("pop", 0.5f, pitch, pitch);
    AddPoints(1);

    ++m_currentDifficultyPoints;
    if (m_zoneLength > 0 && m_currentDifficultyPoints % m_zoneLength == 0)
        NextZone();
}

// Faster music (and with it a faster tower and ball), a chime and the next colours.
void Tumbler::NextZone() {
    GetWorld().Service<FrameEvents>().Record("Zone");
    if (AudioSource* music = EasyAudio::GetMusicAudioSource(kMusic))
        music->SetPitch(music->Pitch() + 0.1f);
    EasyAudio::PlaySfx("analog-game-collecting-bonus", 1.0f, 2.0f, 2.0f);
    StartRoutine(SwitchBackgroundColorRoutine(m_currentDifficultyPoints / m_zoneLength));
}

// The look follows the ball's fever 0.05 s later, behind a short white flash.
void Tumbler::SetCombo(bool value) {
    GetWorld().Service<FrameEvents>().Record(value ? "FeverOn" : "FeverOff");
    if (value != m_comboMode)
        StartRoutine(ComboRoutine(value));
}

Routine Tumbler::ComboRoutine(bool value) {
    EasyGameCamera::FadeOut(kComboFade);
    co_await WaitSeconds{kComboFade};
    m_comboMode = value;
    if (value) {
        EasyAudio::PlaySfx("fireball-pass", 1.0f, 1.0f, 1.0f);
        EasyAudio::ChangeVolume(kMusic, 0.0f, 0.1f);
        EasyAudio::PlayMusic(kFeverMusic, 0.0f, true, false);
        EasyAudio::ChangeVolume(kFeverMusic, kFeverMusicVolume, 0.1f);
    } else {
        EasyAudio::ChangeVolume(kMusic, kMusicVolume, 0.1f);
        EasyAudio::StopMusic(kFeverMusic, 0.1f);
    }
    for (HelixSlice* slice : m_slicesList) {
        if (value) {
            slice->SwitchToCombo();
        } else {
            slice->SwitchToRegular();
        }
    }
    EasyGameCamera::FadeIn(kComboFade);
    co_await WaitFrame{};
}

void Tumbler::RestartFade(RoutineHandle& handle, SceneNode* toFade, float delay, float duration,
                          float alphaValue) {
    // Two fades on one node would each write it every frame, and the one that ends last would win
    // whatever was asked last: a card faded in after the next game's fade out stays on screen.
    StopRoutine(handle);
    handle = StartRoutine(FadeRoutine(toFade, delay, duration, alphaValue));
}

// Fades one interface node's image (or, without one, its label) to alphaValue on real time.
Routine Tumbler::FadeRoutine(SceneNode* toFade, float delay, float duration, float alphaValue) {
    Image* image = toFade->GetComponent<Image>();
    TextLabel* label = toFade->GetComponent<TextLabel>();
    co_await WaitSeconds{delay};
    ColorF* color = image != nullptr ? &image->color : (label != nullptr ? &label->color : nullptr);
    if (color == nullptr)
        co_return;
    const ColorF start = *color;
    const ColorF end = start.WithAlpha(alphaValue);
    float timer = 0.0f;
    while (timer < duration) {
        timer += GetWorld().Clock().UnscaledDeltaTime();
        *color = Lerp(start, end, timer / duration);
        co_await WaitFrame{};
    }
}

}  // namespace tumbler
