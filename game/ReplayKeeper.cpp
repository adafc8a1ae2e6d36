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

ReplayKeeper::ReplayKeeper(World& world, std::uint64_t seed, std::uint32_t contentFingerprint, bool keepFiles)
    : world_(world),
      recorder_(seed, contentFingerprint),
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
    recorder_.RecordStep(delta);
    // Read from the game itself, not from the frame's events, which not every host clears: a game
    // starts where its timer goes back (or at the first frame), and ends when it is over with no
    // continue offered, which is when its end-of-game sequence starts.
    const float timer = game.GameTimer();
    if (game.GameInProgress() && (firstFrame_ || timer < lastTimer_)) {
        ++gamesStarted_;
        inGame_ = true;
    }
    firstFrame_ = false;
    lastTimer_ = timer;
    const bool continueOffered = game.m_reviveMenu != nullptr && game.m_reviveMenu->ActiveSelf();
    if (!inGame_ || !game.GameIsOver() || continueOffered)
        return;
    inGame_ = false;
    ++gamesEnded_;
    lastEnded_ = recorder_.ReplayOf(gamesStarted_, game.Points());
    if (!lastEnded_) {
        if (!saidFull_)
            world_.Logger().Write(
                "Replay: the run is too long to record any further; later games are not kept");
        saidFull_ = true;
        return;
    }
    if (keepFiles_ && !store_.Keep(*lastEnded_) &&
        ReplayCodec::Encode(*lastEnded_).size() > Replay::kMaxBytes) {
        // Later games only add to the run: none of them would fit either.
        keepFiles_ = false;
    }
}

std::optional<Replay> ReplayKeeper::Current(const Tumbler& game) const {
    if (!inGame_)
        return lastEnded_;
    return recorder_.ReplayOf(gamesStarted_, game.Points());
}

}  // namespace tumbler
