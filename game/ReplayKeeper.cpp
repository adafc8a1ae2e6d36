#include "game/ReplayKeeper.h"

#include "game/Tumbler.h"
#include "platform/FrameEvents.h"
#include "platform/SceneNode.h"
#include "platform/Storage.h"
#include "platform/World.h"

namespace tumbler {

ReplayKeeper::ReplayKeeper(World& world, std::uint64_t seed, std::uint32_t contentFingerprint, bool keepFiles)
    : world_(world),
      recorder_(seed, contentFingerprint),
      store_(world.Service<Storage>(), world.Logger()),
      keepFiles_(keepFiles) {
    if (keepFiles_)
        store_.Open();
}

void ReplayKeeper::AfterStep(float delta, const Tumbler& game) {
    recorder_.RecordStep(delta);
    const FrameEvents& events = world_.Service<FrameEvents>();
    for (const char* e : events.Events()) {
        const std::string_view name = e;
        if (name == "StartNewGame") {
            ++gamesStarted_;
            inGame_ = true;
        }
    }
    // The game ends when its end-of-game sequence starts: a failure with the continue not offered.
    const bool failed = events.Contains("GameOver(true)") || events.Contains("GameOver(false)");
    const bool continueOffered = game.m_reviveMenu != nullptr && game.m_reviveMenu->ActiveSelf();
    if (!failed || continueOffered || !inGame_)
        return;
    inGame_ = false;
    ++gamesEnded_;
    lastEnded_ = recorder_.ReplayOf(gamesStarted_, game.Points());
    if (!lastEnded_) {
        if (!saidFull_)
            world_.Logger().Write("Replay: the run is too long to record any further; later games are not kept");
        saidFull_ = true;
        return;
    }
    if (keepFiles_)
        store_.Keep(*lastEnded_);
}

std::optional<Replay> ReplayKeeper::Current(const Tumbler& game) const {
    if (!inGame_)
        return lastEnded_;
    return recorder_.ReplayOf(gamesStarted_, game.Points());
}

}  // namespace tumbler
