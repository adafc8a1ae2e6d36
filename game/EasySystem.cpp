#include "game/EasySystem.h"

#include <typeinfo>

#include "game/EasyGame.h"
#include "platform/Analytics.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "shell/EasyAudio.h"
#include "shell/EasyHaptic.h"
#include "shell/EasySaveData.h"

namespace tumbler {

namespace {
constexpr int kTargetFrameRate = 60;
}

EasySystem::~EasySystem() {
    if (m_slot != nullptr)
        m_slot->Release(this);
}

void EasySystem::OnDestroy() {
    m_slot->Release(this);
}

EasyGame* EasySystem::CurrentGame() {
    EasySystem* const self = Instance();
    return self != nullptr ? self->currentGame : nullptr;
}

void EasySystem::ForgetGame(const EasyGame& game) {
    if (currentGame == &game)
        currentGame = nullptr;
}

void EasySystem::OnCreate() {
    GetWorld().Clock().SetTargetFrameRate(kTargetFrameRate);
    m_slot = &InstanceSlot<EasySystem>::Of(GetWorld());
    m_slot->instance = this;
    if (gameTemplates.size() == 1 && gameTemplates.front() != nullptr) {
        currentGame = CreateGame(*gameTemplates.front());
    }
    RestoreSwitches();
}

EasyGame* EasySystem::CreateGame(const EasyGame& gameTemplate) {
    World& world = GetWorld();
    SceneNode& node = world.Clone(gameTemplate.Node(), nullptr);
    // A template kept inactive itself makes an inactive clone; the one game has to run.
    node.SetActive(true);
    EasyGame* game = node.GetComponent<EasyGame>();
    if (game == nullptr) {
        world.Logger().Write("EasySystem: the game template did not clone into a game");
        return nullptr;
    }
    // Only reports the mismatch: the clone is still returned and runs as the type it has, without
    // the overrides of the template's class.
    if (typeid(*game) != typeid(gameTemplate)) {
        world.Logger().Write(
            "EasySystem: the game's clone lost the template's type; is TUMBLER_CLONABLE "
            "missing from the game class?");
    }
    return game;
}

void EasySystem::RestoreSwitches() {
    // Both services write their switch back and save the file. Each switch is read just before it
    // is written back: the first save merges in what another copy stored meanwhile, and a second
    // switch read before it would write that copy's change over with the stale value, as this
    // copy's own.
    EasyAudio::SetEnabled(EasySaveData::GetIntValue("SoundEnabled", 1) == 1, false);
    EasyHaptic::SetEnabled(EasySaveData::GetIntValue("HapticsEnabled", 1) == 1);
}

void EasySystem::OnFirstFrame() {
    GetWorld().Service<Analytics>().Initialise();
}

}  // namespace tumbler
