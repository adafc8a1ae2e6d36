/*
 * Hooks recording and playback of games into the window host through callbacks, so the host's own
 * loop drives both. While recording, the input callback feeds any script and captures the frame's
 * input, and the after-step callback hands the keeper the step's length. While playing back, one
 * shared playback object supplies both input and step lengths. The callbacks share ownership of
 * these helpers but hold the world by reference, so the world must outlive their last call.
 */
#include "DesktopReplays.h"

#include <cstdio>
#include <string>

#include "game/ReplayKeeper.h"
#include "game/Tumbler.h"
#include "game/UiControlBinding.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/headless/ReplayInput.h"
#include "hosts/headless/ScriptedInput.h"
#include "platform/InputState.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "scene/GameScene.h"
#include "shell/ReplaySharing.h"
#include "shell/StepQuantizer.h"

namespace tumbler {

DesktopReplays::Press DesktopReplays::Record(DesktopHost& host, World& world, const GameScene& scene,
                                             std::uint64_t /*worldSeed*/, std::uint32_t contentFingerprint,
                                             std::shared_ptr<ScriptedInput> scripted, bool fixedStep) {
    auto keeper = std::make_shared<ReplayKeeper>(world, contentFingerprint);
    // The script gets a plain pointer into the keeper; the input callback below holds both, which
    // keeps the recorder alive while the script is applied.
    if (scripted)
        scripted->RecordPressesInto(&keeper->Recorder());
    host.SetInputSource([keeper, scripted, &world, &host, scene](double now) {
        if (scripted)
            scripted->Apply(now, world, scene);
        InputState& input = world.Service<InputState>();
        // Capturing comes after the script has acted, so this frame's scripted input is there to
        // be captured.
        keeper->CaptureInput();
        // The pause menu's "Share replay" of the frame before, or the C key.
        const bool asked = world.Service<ReplaySharing>().TakeRequest();
        // The request is taken before the key is tested, so a menu request and C in the same frame
        // yield one link, not two.
        if (!asked && !input.KeyWentDown("C"))
            return;
        if (auto replay = keeper->Current(*scene.game)) {
            const std::string link = ReplayCodec::ToLink(*replay, kDefaultReplayPage);
            std::printf("Replay of game %u (%d points): %s\n", replay->game, replay->points, link.c_str());
            std::fflush(stdout);
            if (host.CopyToClipboard(link))
                world.Logger().Write("Replay: the link is on the clipboard");
        } else {
            world.Logger().Write("Replay: no game to share yet");
        }
    });
    if (!fixedStep) {
        auto quantizer = std::make_shared<StepQuantizer>();
        host.SetStepSource([quantizer](float realDelta) { return quantizer->Next(realDelta); });
    }
    host.SetAfterStep([keeper, game = scene.game](float delta) { keeper->AfterStep(delta, *game); });
    return [keeper, uiRoot = scene.uiRoot](std::string_view name) {
        // Only a press that the control accepted is recorded; a missing root or a refused press
        // leaves the recording untouched.
        if (uiRoot != nullptr && UiControlBinding::Press(*uiRoot, name))
            keeper->Recorder().RecordPress(name);
    };
}

void DesktopReplays::Play(DesktopHost& host, World& world, const GameScene& scene, Replay replay) {
    auto playback = std::make_shared<ReplayInput>(std::move(replay));
    host.SetWindowInput(false);
    // Nothing of the window's reaches the world, not even its focus: the replay decides every frame.
    host.SetFocusHandler([](bool) {});
    host.SetInputSource([playback, &world, scene](double) {
        if (!playback->Done())
            playback->Apply(world, scene);
    });
    // Lives on the heap because the step callback cannot change its own captures; it limits the
    // report to one printing.
    auto reported = std::make_shared<bool>(false);
    host.SetStepSource([playback, reported, game = scene.game](float) {
        if (!playback->Done())
            return playback->NextStep();
        if (!*reported) {
            *reported = true;
            const Replay& r = playback->Recorded();
            // A game recorded with 120 points that replays to 120 prints "the same"; 118 prints
            // "NOT the same".
            std::printf("Replay of game %u over: %d points (recorded with %d%s)\n", r.game, game->Points(),
                        r.points, game->Points() == r.points ? ", the same" : ", NOT the same");
            std::fflush(stdout);
        }
        // The last frame stays on the screen until the window is closed.
        return 0.0f;
    });
}

}  // namespace tumbler
