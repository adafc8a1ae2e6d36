#pragma once
// Replays on the page. Every game played here is recorded and kept in the data folder, and "Share
// replay" hands out the link of the game so far (the Web Share API where there is one, else the
// clipboard). An address whose fragment holds a replay plays it back instead: the page's touches
// stay out of the world, a "Replay" badge and a progress bar show, and at the end the score, with
// an offer to play.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <string_view>
#include "game/ReplayKeeper.h"
#include "hosts/headless/ReplayInput.h"

#include "shell/Replay.h"
#include "shell/StepQuantizer.h"

namespace tumbler {

class WebHost;
class World;
struct GameScene;

class WebReplays {
public:
    WebReplays(WebHost& host, World& world, const GameScene& scene, std::uint64_t seed,
               std::uint32_t contentFingerprint, std::optional<Replay> playback);

    // The page pressing a control of its own accord (the pause when hidden or blurred): an input of
    // the recording, so the replay pauses where the game paused; nothing while a replay plays, whose
    // every input is the replay's.
    void PagePress(std::string_view name);
    // The link of the game being played (or of the last one between games); empty when none.
    std::string ShareLink() const;
    // For the page's debug hook: whether a replay plays, its frames, the points, and the hash of the
    // trace lines of the game under way (from the frame it started in), as the runner writes them.
    std::string DebugJson() const;

private:
    void BeforeStep();
    float Step(float realDelta);
    void AfterStep(float delta);

    World& world_;
    const GameScene& scene_;
    ReplayKeeper keeper_;
    std::optional<ReplayInput> playback_;
    StepQuantizer quantizer_;
    std::string line_;
    std::uint32_t gameTraceHash_ = kFnvOffset;
    std::uint32_t gameStartFrame_ = 0;
    bool done_ = false;
    bool shareShown_ = false;
};

}  // namespace tumbler
