#pragma once
// The bootstrap: fixes the frame rate, creates the one game from its template, restores the stored
// sound and haptics switches and starts analytics at the first frame. The save store, audio and
// haptics must have run their creation steps before this one (ShellAssembly builds them in that
// order).
//
// A template is an EasyGame on a node the scene keeps out of play (inactive itself, or under an
// inactive holder); its clone is made a root of the world and switched on, which runs the game's
// creation step before the stored switches are applied.

#include <vector>

#include "platform/Component.h"
#include "platform/InstanceSlot.h"

namespace tumbler {

class EasyGame;

class EasySystem : public Component {
public:
    // Set by the scene; a game is created only when it holds exactly one template.
    std::vector<EasyGame*> gameTemplates;

    EasySystem() = default;
    EasySystem(const EasySystem&) = delete;
    EasySystem& operator=(const EasySystem&) = delete;
    ~EasySystem() override;

    // The current world's game created at start-up; none without a bootstrap or when no game was
    // created.
    static EasyGame* CurrentGame();
    static EasySystem* Instance() { return InstanceSlot<EasySystem>::Current().instance; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    friend class EasyGame;

    EasyGame* CreateGame(const EasyGame& gameTemplate);
    void RestoreSwitches();
    // A game that goes away leaves no dangling current game behind.
    void ForgetGame(const EasyGame& game);

    InstanceSlot<EasySystem>* m_slot = nullptr;  // this bootstrap's world's; the world outlives it
    EasyGame* currentGame = nullptr;
};

}  // namespace tumbler
