#include "hosts/headless/ReplayInput.h"

#include <string_view>

#include "game/Tumbler.h"
#include "hosts/headless/ScriptedInput.h"
#include "platform/InputState.h"
#include "platform/SceneNode.h"
#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/ui/UIRect.h"
#include "scene/GameScene.h"

namespace tumbler {

namespace {

Vec2 Centre(World& world) {
    const Screen& s = world.Service<Screen>();
    return {static_cast<float>(s.Width()) * 0.5f, static_cast<float>(s.Height()) * 0.5f};
}

// Where a press over the named control lands on this screen; the middle when there is no such
// control (the press then reaches the game, as it would have on a layout without it).
Vec2 ControlCentre(World& world, const GameScene& scene, std::string_view name) {
    if (const UIRect* rect = scene.FindControl(name)) {
        const PixelRect r = rect->ScreenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    world.Logger().Write("Replay: no control named \"" + std::string(name) + "\" to press");
    return Centre(world);
}

}  // namespace

// frames_ is counted from the member, since the parameter has been moved from by then; this needs
// replay_ declared before frames_.
ReplayInput::ReplayInput(Replay replay) : replay_(std::move(replay)), frames_(replay_.Frames()) {}

void ReplayInput::Apply(World& world, const GameScene& scene) {
    InputState& input = world.Service<InputState>();
    if (frame_ == 0 && !begun_) {
        begun_ = true;
        // The fresh world's first game is the recorded one, from its start state.
        if (scene.game != nullptr) {
            if (replay_.daily)
                scene.game->ChooseDailyGame(replay_.day);
            else
                scene.game->ChooseNextGameSeed(replay_.gameSeed);
        }
        if (replay_.startsHeld) {
            input.OnPointerDown(Centre(world));
            input.BeginFrame();  // held, not pressed in this frame
        }
    }
    while (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame <= frame_) {
        const ReplayEvent& e = replay_.events[nextEvent_++];
        switch (e.kind) {
            case ReplayEvent::Kind::FingerDown:
                input.OnPointerDown(Centre(world));
                break;
            case ReplayEvent::Kind::FingerUp:
                input.OnPointerUp(input.PointerPosition());
                break;
            case ReplayEvent::Kind::Press:
                ScriptedInput::Press(world, scene, e.name);
                break;
            case ReplayEvent::Kind::PointerOnControl:
                input.OnPointerDown(ControlCentre(world, scene, e.name));
                break;
            case ReplayEvent::Kind::Key:
                input.OnKeyDown(e.name);
                break;
        }
    }
}

float ReplayInput::NextStep() {
    // Without steps the delta is zero and frame_ stays where it is.
    if (replay_.steps.empty())
        return 0.0f;
    // Steps are stored as runs of equal deltas. With runs of 3 and 2 frames, calls one to three
    // return the first delta and the fourth moves to the second. The loop passes over empty runs
    // and never leaves the last one.
    while (run_ + 1 < replay_.steps.size() && inRun_ >= replay_.steps[run_].frames) {
        ++run_;
        inRun_ = 0;
    }
    ++inRun_;
    ++frame_;
    return replay_.steps[run_].step;
}

}  // namespace tumbler
