/*
 * Ties recording and playback of replays to the host's frame through three hooks: input before the
 * step, the step's length, and the work after it. Whether playback_ holds a replay decides the
 * path in each hook. In live play the keeper captures input and the quantizer sets the step; in
 * playback both come from the replay. After the step both paths feed the keeper and a running hash
 * of the frame's state, until done_ freezes a finished replay.
 */
#include "hosts/web/WebReplays.h"

#include <cstdio>

#include "game/Tumbler.h"
#include "game/UiControlBinding.h"
#include "hosts/headless/GameProbe.h"
#include "hosts/web/WebHost.h"
#include "hosts/web/WebPage.h"
#include "platform/FrameEvents.h"
#include "platform/World.h"
#include "scene/GameScene.h"
#include "shell/ReplaySharing.h"

namespace tumbler {

WebReplays::WebReplays(WebHost& host, World& world, const GameScene& scene, std::uint64_t /*worldSeed*/,
                       std::uint32_t contentFingerprint, std::optional<Replay> playback)
    : world_(world), scene_(scene), keeper_(world, contentFingerprint, !playback) {
    line_.reserve(512);
    if (playback) {
        // Read before the move below, which may leave the replay's contents empty.
        tumbler_page_replay_start(static_cast<int>(playback->game), playback->points);
        playback_.emplace(std::move(*playback));
        host.SetPageInput(false);
    }
    // The hooks capture this object's address, so it must stay alive and in place for as long as
    // the host runs frames.
    host.SetReplayHooks([this] { BeforeStep(); }, [this](float realDelta) { return Step(realDelta); },
                        [this](float delta) { AfterStep(delta); });
}

void WebReplays::PagePress(std::string_view name) {
    if (playback_ || scene_.uiRoot == nullptr)
        return;
    // Only a press that Press reports as taken is recorded.
    if (UiControlBinding::Press(*scene_.uiRoot, name))
        keeper_.Recorder().RecordPress(name);
}

void WebReplays::BeforeStep() {
    if (playback_) {
        if (!playback_->Done())
            playback_->Apply(world_, scene_);
        return;
    }
    keeper_.CaptureInput();
}

// Playback ignores the real time passed: each frame takes the next recorded step, however fast the
// screen runs.
float WebReplays::Step(float realDelta) {
    if (!playback_)
        return quantizer_.Next(realDelta);
    if (!playback_->Done())
        return playback_->NextStep();
    // The replay is over: its last frame stays on the screen with the score.
    return 0.0f;
}

void WebReplays::AfterStep(float delta) {
    // done_ is set further down, so the replay's last frame still reaches the keeper.
    if (!playback_ || !done_)
        keeper_.AfterStep(delta, *scene_.game);
    const FrameEvents& events = world_.Service<FrameEvents>();
    if (events.Contains("StartNewGame")) {
        // Reset before this frame's line is hashed, so the starting frame counts towards the new
        // game's hash.
        gameTraceHash_ = kFnvOffset;
        gameStartFrame_ = static_cast<std::uint32_t>(world_.Clock().FrameCount());
    }
    if (!done_) {
        line_.clear();
        FrameState::Read(world_, scene_).AppendJson(line_);
        line_ += '\n';
        gameTraceHash_ = Fnv1a32(line_, gameTraceHash_);
    }
    // A replay's own presses of "Share replay" share nothing of the viewer's.
    const bool shareAsked = world_.Service<ReplaySharing>().TakeRequest();
    if (!playback_) {
        if (shareAsked)
            tumbler_page_share_replay();
        // The pause menu has its own button; the end of a game has this one.
        const bool share = scene_.game->GameIsOver();
        // The page is told only when the state changes, not each frame.
        if (share != shareShown_) {
            shareShown_ = share;
            tumbler_page_share_visible(share ? 1 : 0);
        }
        return;
    }
    if (done_)
        return;
    const int points = scene_.game->Points();
    // Frame 150 of 600 gives 0.25; a replay without frames counts as complete, which avoids
    // dividing by zero.
    const double fraction =
        playback_->Frames() > 0 ? static_cast<double>(playback_->Frame()) / playback_->Frames() : 1.0;
    tumbler_page_replay_progress(fraction, points);
    if (playback_->Done()) {
        // From the next frame on the check above returns early, so the end is reported once.
        done_ = true;
        tumbler_page_replay_end(points, playback_->Recorded().points);
    }
}

std::string WebReplays::ShareLink() const {
    auto replay = keeper_.Current(*scene_.game);
    if (!replay)
        return {};
    char page[1024] = {0};
    tumbler_page_address(page, static_cast<int>(sizeof page));
    return ReplayCodec::ToLink(*replay, page[0] != '\0' ? std::string_view(page) : kDefaultReplayPage);
}

std::string WebReplays::DebugJson() const {
    char buf[256];
    std::snprintf(
        buf, sizeof buf,
        "{\"playing\":%s,\"done\":%s,\"frame\":%u,\"frames\":%u,\"points\":%d,\"recordedPoints\":%d,"
        "\"gameStartFrame\":%u,\"traceHash\":\"%08x\",\"gamesEnded\":%u}",
        playback_ ? "true" : "false", done_ ? "true" : "false", playback_ ? playback_->Frame() : 0u,
        playback_ ? playback_->Frames() : 0u, scene_.game->Points(),
        playback_ ? playback_->Recorded().points : -1, gameStartFrame_, gameTraceHash_, keeper_.GamesEnded());
    return buf;
}

}  // namespace tumbler
