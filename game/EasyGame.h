#pragma once
// The base of a game hosted by the shell: the game flags, the points, the save-key prefix and the
// save-data version migration, and the static entry points through which UI controls reach the
// running game. A game derives from it and builds its content in Init.
//
// The last game constructed (a clone included) in a world is its Instance, taken when the game is put
// on its node; it is cleared when that game goes away. The static entry points act on the current
// world's.
// The bootstrap clones the game from a template, so a game type declares TUMBLER_CLONABLE itself,
// and one that holds references into its own tree overrides RemapReferences and calls this one. Its
// content is built in Init, the last part of the creation step, rather than in an OnCreate of its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/InstanceSlot.h"

namespace tumbler {

class EasySystem;
class SceneNode;

class EasyGame : public Component {
public:
    TUMBLER_CLONABLE(EasyGame)

    enum class eGameOverType : std::uint8_t { Loose = 0, LevelCompleted = 1 };

    // Set by the scene.
    std::string m_gameID;
    std::int32_t m_saveDataVersion = 0;
    std::vector<SceneNode*> m_showAtStart;

    EasyGame() = default;
    EasyGame(const EasyGame& other);
    EasyGame& operator=(const EasyGame&) = delete;
    ~EasyGame() override;

    static EasyGame* Instance() { return InstanceSlot<EasyGame>::Current().instance; }

    bool GameInProgress() const { return m_gameInProgress; }
    void SetGameInProgress(bool value) { m_gameInProgress = value; }
    bool GameIsOver() const { return m_gameOver; }
    void SetGameIsOver(bool value) { m_gameOver = value; }
    std::int32_t Points() const { return m_points; }
    void SetPoints(std::int32_t value);
    std::int32_t Highscore() const { return m_highscore; }
    bool NewHighscore() const { return m_highscore < m_points; }

    // Entry points for UI controls; without a game they do nothing.
    static void ButtonPressedInternal(std::string_view id);
    static void ShopButtonPressedInternal(std::string_view id);
    static void PauseTime();
    static void UnPauseTime();

    void Show();
    void Hide();
    void StartNewGameInternal();
    void ContinueGameInternal();
    // What the restart controls do. The base game's new game only resets its flags and shows how to
    // play, which leaves a game that runs its own play flow frozen; such a game starts a real new game
    // here.
    virtual void RestartGame() { StartNewGameInternal(); }
    // The player changed a setting the game shows (the look of its obstacles): show it now.
    virtual void ApplySettings() {}

    void OnAttach() override;
    void OnCreate() override;
    void OnDestroy() override;
    void RemapReferences(const CloneMap& map) override;

protected:
    // The overridable steps; the base versions do nothing.
    virtual void ContinueGame() {}
    virtual void ButtonPressed(std::string_view /*id*/) {}
    virtual void ShopButtonPressed(std::string_view /*id*/) {}
    virtual void Init() {}
    virtual void SaveVersionChange(std::int32_t /*newSaveVersion*/) {}

    // For SaveVersionChange overrides: drops every stored entry whose key contains one of the ids.
    void ClearSaveDataIds(const std::vector<std::string>& ids);

    bool m_gameInProgress = false;
    bool m_gameOver = false;
    std::int32_t m_points = 0;
    std::int32_t m_highscore = 0;
    std::int32_t m_level = 0;

private:
    void CheckSaveDataVersion();
    void RegisterCanvas();
    void Forget();

    InstanceSlot<EasyGame>* m_slot = nullptr;          // this game's world's; the world outlives it
    InstanceSlot<EasySystem>* m_systemSlot = nullptr;  // the same world's bootstrap
};

}  // namespace tumbler
