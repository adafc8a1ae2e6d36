#pragma once
// The game: a ball bouncing on a turning tower of ring slices; holding (or a tap) smashes down through
// them, one point per slice, and an obstacle ends the game unless the fever is on. Every slice is
// built into a pool per theme at start-up and recycled for the whole run (a pool that a fast pace uses
// up grows by a slice, once); each game stacks slices of one random theme below the ball and grows
// the tower as the ball descends. The first failure of a
// game offers one continue; after the end of a game a new one starts by itself.
//
// One class over a few files: cloning (Tumbler.cpp), the tower (TumblerTower.cpp), play and scoring
// (TumblerPlay.cpp), and the end of a game with the colour switch between zones (TumblerGameOver.cpp).
// The ball calls back through IBallGame, inside its fixed steps.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/EasyGame.h"
#include "geometry/ColorScheme.h"
#include "geometry/SliceThemeDescription.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "tower/BoolS.h"
#include "tower/FloatS.h"
#include "tower/IBallGame.h"

namespace tumbler {

class AudioSource;
class Button;
class HelixSlice;
class Image;
class ParticleEmitter;
class Player;
class SceneNode;
class TextLabel;
class TopScore;

class Tumbler : public EasyGame, public IBallGame {
public:
    TUMBLER_CLONABLE(Tumbler)

    static constexpr const char* kMusic = "Groovy-Dubstep-Music";
    static constexpr const char* kFeverMusic = "Modern-Digital-Dubstep-15-Sec-Mix";
    // How far below the ball the lowest slice must reach.
    static constexpr float m_firstToLastDistance = 70.0f;

    // ---- Set by the scene ----------------------------------------------------------------------
    std::shared_ptr<Material> m_sliceMaterial;
    std::shared_ptr<Material> m_outlineMaterial;
    std::shared_ptr<Material> m_backgroundMaterial;
    // Parent of every live slice; turned about the vertical axis every frame.
    SceneNode* m_levelObject = nullptr;
    Player* m_playerBall = nullptr;
    // At least one of each. The schemes are shared assets: slices refer to their palettes.
    std::vector<SliceThemeDescription> m_slicesThemes;
    std::vector<std::shared_ptr<const ColorScheme>> m_colorSchemes;
    // Slices built per theme at start-up; a pool grows beyond it only when every slice is in use.
    std::int32_t m_slicesPoolSize = 40;
    std::int32_t m_zoneLength = 100;
    // The cells shared with the ball.
    BoolS* m_smashingMode = nullptr;
    FloatS* m_feverCounter = nullptr;
    BoolS* m_feverActive = nullptr;
    // The interface.
    Image* m_feverMode = nullptr;
    TextLabel* m_pointsLabel = nullptr;
    SceneNode* m_tapToPlay = nullptr;
    SceneNode* m_logo = nullptr;
    SceneNode* StartGameButton = nullptr;
    // "DAILY", shown with the start prompt: today's tower instead of the game waiting for a touch.
    SceneNode* m_dailyButton = nullptr;
    SceneNode* m_gameOverScreen = nullptr;
    TextLabel* m_gameOverLabel = nullptr;
    SceneNode* m_reviveMenu = nullptr;
    Button* ReviveButton = nullptr;
    TopScore* TopScoreScript = nullptr;
    std::vector<ParticleEmitter*> m_backgroundParticles;

    Tumbler() = default;
    // A clone takes what the scene set; the pools, the tower and the play state start afresh.
    Tumbler(const Tumbler& other);
    Tumbler& operator=(const Tumbler&) = delete;

    // ---- Play (TumblerPlay.cpp) -----------------------------------------------------------------
    // A game starts from its game seed (the one chosen for it, else the world's next) and from the
    // same state whatever came before it, so that a replay of it plays in a fresh world.
    void StartNewGame();
    // The next game starts at the start of the next frame, where a fresh world starts its first: the
    // end-of-game sequence and the restart controls ask for it in the middle of a frame.
    void RequestNewGame() { m_newGamePending = true; }
    bool NewGamePending() const { return m_newGamePending; }
    // The seed of the next game to start, in place of the world's next draw: a replay's game, a
    // daily tower.
    void ChooseNextGameSeed(std::uint64_t seed) {
        m_chosenGameSeed = seed;
        m_chosenDay.reset();
    }
    // The next game is the daily tower of that day (days since 1970-01-01, UTC): its seed is the
    // day's, and its replay names the day.
    void ChooseDailyGame(std::int32_t day);
    // The "DAILY" control: a new game, the daily tower of today's UTC date.
    void StartDailyGame();
    std::uint64_t GameSeed() const { return m_gameSeed; }
    // The day of the game being played when it is a daily tower's.
    std::optional<std::int32_t> GameDay() const { return m_gameDay; }
    // The games started in this world so far.
    std::uint32_t GamesStarted() const { return m_gamesStarted; }
    // The restart controls: the base game's reset, then a whole new game, ending any end-of-game
    // sequence under way so it cannot start a second one.
    void RestartGame() override;
    void ApplySettings() override;
    void AddPoints(std::int32_t points);
    // None when the tower is empty, which the ball never meets while it plays.
    HelixSlice* GetTopSlice() override;
    void ClearTopSlice(bool justPass) override;
    void SetCombo(bool value) override;
    bool LevelReady() const override { return m_levelReady; }
    bool GameInProgress() const override { return m_gameInProgress; }
    bool GameIsOver() const override { return m_gameOver; }

    // ---- Game over (TumblerGameOver.cpp) --------------------------------------------------------
    // true from the ball on an obstacle hit; false from the continue panel when the offer is declined.
    void GameOver(bool preGameOver) override;
    void ContinueTheGame();

    // ---- What the game shows of itself, for the trace, benches and tests -------------------------
    const std::vector<HelixSlice*>& SlicesList() const { return m_slicesList; }
    const std::vector<std::vector<HelixSlice*>>& SlicesPools() const { return m_slicesPools; }
    HelixSlice* LastSlice() const { return m_lastSlice; }
    std::int32_t CurrentSliceTheme() const { return m_currentSliceTheme; }
    std::int32_t LastSliceIndex() const { return m_lastSliceIndex; }
    std::int32_t ObstacleMask() const { return m_obstacleMask; }
    std::int32_t BitsCount() const { return m_bitsCount; }
    float ObstacleMaskChangeProbability() const { return m_obstacleMaskChangeProbability; }
    bool ComboMode() const { return m_comboMode; }
    std::int32_t CurrentDifficultyPoints() const { return m_currentDifficultyPoints; }
    std::int32_t CurrentColorIndex() const { return m_currentColorIndex; }
    bool ReviveAvailable() const { return m_reviveAvailable; }
    float GameTimer() const { return m_gameTimer; }
    float Angle() const { return m_angle; }
    const std::shared_ptr<Mesh>& BackgroundMesh() const { return m_backgroundMesh; }
    SceneNode* BackgroundNode() const { return m_backgroundNode; }

    void OnFirstFrame() override;
    void FrameStart() override;
    void FixedUpdate() override { ++m_stepsSinceGrowth; }
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

protected:
    void Init() override;

private:
    // Tower (TumblerTower.cpp)
    void PreparePool();
    void BuildBackground();
    void SetBackgroundColors(const ColorScheme& scheme);
    void ClearPreviousLevel();
    void BuildLevel(std::int32_t index);
    void GrowTower();
    HelixSlice* AddSlice();
    HelixSlice* GrabSliceFromPool();
    HelixSlice* GrowPool();
    void ReserveForPools();
    bool TowerShort() const;
    void ChangeObstacleMask();
    float BallHeight() const;

    // Play (TumblerPlay.cpp)
    void ShowPoints(std::int32_t points);
    void UpdateSmashing(bool readyBeforeInput);
    void UpdateFeverMeter();
    void GrowIn();
    void TurnTower(float dt);
    void NextZone();
    float MusicPitch() const;
    Routine FadeRoutine(SceneNode* toFade, float delay, float duration, float alphaValue);
    // A fade that replaces the one running under handle: the last fade asked for is the one kept.
    void RestartFade(RoutineHandle& handle, SceneNode* toFade, float delay, float duration, float alphaValue);
    Routine ComboRoutine(bool value);
    void ReserveRoutines();

    // Game over (TumblerGameOver.cpp)
    Routine GameOverRoutine(float ballScaleDownDuration);
    Routine SwitchBackgroundColorRoutine(std::int32_t newColorIndex);
    void ShowScoreCard();
    // The scheme's palettes on the current theme's pool, the obstacles bold when the player asked.
    void ColorSlices(const ColorScheme& scheme);
    // A zone's colours at once; the particle multipliers and the index of the zone, and its scheme.
    void ShowZoneColors(std::int32_t colorIndex);
    const ColorScheme& ZoneMultipliers(std::int32_t colorIndex);
    void ColorSlice(HelixSlice& slice, const ColorScheme& scheme, bool fever);
    void SendGameOverEvent();
    bool ContinueOffered() const;

    // Tower
    std::shared_ptr<const ColorScheme> m_colorScheme;
    std::vector<std::vector<HelixSlice*>> m_slicesPools;
    std::int32_t m_currentSliceTheme = 0;
    // Topmost first. Sized for a whole pool, so play never grows it (only a pool that grows does).
    std::vector<HelixSlice*> m_slicesList;
    HelixSlice* m_lastSlice = nullptr;
    std::int32_t m_lastSliceIndex = 0;
    std::int32_t m_obstacleMask = 0;
    float m_obstacleMaskChangeProbability = 0.1f;
    // The mask bits that are flipped and counted: one per segment of the current theme's rings (at
    // most the mask's 32), so that every segment can become an obstacle. Set at every game start.
    std::int32_t m_bitsCount = 6;
    // Physics steps since the tower last grew. The ball falls less than a slice a step up to a late
    // zone's pace, so a slice a step keeps the tower's depth below it at any frame rate.
    std::int32_t m_stepsSinceGrowth = 0;
    bool m_comboMode = false;
    std::shared_ptr<Mesh> m_backgroundMesh;
    SceneNode* m_backgroundNode = nullptr;
    std::int32_t m_currentDifficultyPoints = 0;

    // Play
    bool m_levelReady = false;
    float m_gameTimer = 0.0f;
    float m_angle = 0.0f;  // back to 0 at every game's start
    bool m_newGamePending = false;
    std::optional<std::uint64_t> m_chosenGameSeed;
    std::uint64_t m_gameSeed = 0;
    std::optional<std::int32_t> m_chosenDay;
    std::optional<std::int32_t> m_gameDay;
    std::uint32_t m_gamesStarted = 0;
    AudioSource* m_bgMusic = nullptr;  // the audio's sources live for the run
    bool m_singleSmash = false;
    bool m_blockSmashing = false;

    // Game over
    bool m_reviveAvailable = true;
    // The best score as the game started, so the score card knows whether this game beat it.
    std::int32_t m_bestBeforeGame = 0;
    std::int32_t m_currentColorIndex = 0;
    RoutineHandle m_gameOverRoutine;
    // The score card's dim and its label each fade under one routine at a time.
    RoutineHandle m_scoreCardFade;
    RoutineHandle m_scoreLabelFade;
};

}  // namespace tumbler
