/*
 * Turns the host's per-frame calls into replays, game by game. CaptureInput and AfterStep feed one
 * recorder, and AfterStep tells a start from the game's counter and an end from its state. inGame_
 * is cleared at the end, so a game that stays over for many frames is closed once.
 */
#include "game/ReplayKeeper.h"

#include <string>

#include "game/Tumbler.h"
#include "platform/InputState.h"
#include "platform/SceneNode.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/UiControl.h"

namespace tumbler {

ReplayKeeper::ReplayKeeper(World& world, std::uint32_t contentFingerprint, bool keepFiles)
    : world_(world),
      recorder_(contentFingerprint),
      store_(world.Service<Storage>(), world.Logger()),
      keepFiles_(keepFiles) {
    if (keepFiles_)
        store_.Open();
}

void ReplayKeeper::CaptureInput() {
    const InputState& input = world_.Service<InputState>();
    std::string control;
    if (input.PointerWentDown()) {
        if (UiControl* under = world_.Service<CanvasRegistry>().ControlAt(input.PointerPosition()))
            control = under->Node().Name();
    }
    recorder_.CaptureInput(input, control);
}

void ReplayKeeper::AfterStep(float delta, const Tumbler& game) {
    // Read from the game itself, not from the frame's events, which not every host clears.
    if (game.GamesStarted() != gamesStarted_) {
        gamesStarted_ = game.GamesStarted();
        recorder_.StartGame(game.GameSeed(), gamesStarted_, game.GameDay());
        inGame_ = true;
        saidFull_ = false;
    }
    recorder_.RecordStep(delta);
    // A game ends when it is over with no continue offered, which is when its end-of-game sequence
    // starts.
    const bool continueOffered = game.m_reviveMenu != nullptr && game.m_reviveMenu->ActiveSelf();
    // While a continue is offered inGame_ stays set: accepting goes on in the same recording, and
    // declining hides the menu, so the game ends here on a later call.
    if (!inGame_ || !game.GameIsOver() || continueOffered)
        return;
    inGame_ = false;
    ++gamesEnded_;
    // Taken as soon as the game ends, because the end-of-game sequence later sets the points to 0.
    lastEnded_ = recorder_.ReplayOf(game.Points());
    // An empty result has already replaced the previous game's replay, so Current returns none
    // until another game starts.
    if (!lastEnded_) {
        if (!saidFull_)
            world_.Logger().Write("Replay: game " + std::to_string(gamesStarted_) +
                                  " is too long to keep as a replay; the next one is recorded again");
        saidFull_ = true;
        return;
    }
    if (keepFiles_)
        store_.Keep(*lastEnded_);
}

std::optional<Replay> ReplayKeeper::Current(const Tumbler& game) const {
    if (!inGame_)
        return lastEnded_;
    return recorder_.ReplayOf(game.Points());
}

}  // namespace tumbler
