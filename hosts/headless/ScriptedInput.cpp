/*
 * Turns due script actions and the autoplayer's decision into pointer, key and control events,
 * once per Apply. Apply releases a pending tap first, then runs the due actions, then asks the
 * autoplayer. Direct presses go through PressRecorded, which notes them in the recorder, when one
 * is set, before Press looks for the control.
 */
#include "hosts/headless/ScriptedInput.h"

#include <string>

#include "game/UiControlBinding.h"
#include "platform/InputState.h"
#include "platform/Screen.h"
#include "platform/World.h"
#include "scene/GameScene.h"
#include "shell/ReplayRecorder.h"

namespace tumbler {

namespace {
// Clear of every control on any screen shape the game lays out for.
Vec2 Centre(World& world) {
    const Screen& s = world.Service<Screen>();
    return {static_cast<float>(s.Width()) * 0.5f, static_cast<float>(s.Height()) * 0.5f};
}
}  // namespace

ScriptedInput::ScriptedInput(InputScript script, bool autoplay, std::uint64_t seed)
    : script_(std::move(script)), autoplayer_(seed), autoplay_(autoplay) {}

bool ScriptedInput::Press(World& world, const GameScene& scene, std::string_view name) {
    // Through the same entry points the control's binding uses.
    if (scene.uiRoot != nullptr && UiControlBinding::Press(*scene.uiRoot, name))
        return true;
    if (scene.gameUi != nullptr && UiControlBinding::Press(*scene.gameUi, name))
        return true;
    world.Logger().Write("Input script: no live control named \"" + std::string(name) + "\"");
    return false;
}

bool ScriptedInput::PressRecorded(World& world, const GameScene& scene, std::string_view name) {
    // Noted before the click and whatever its outcome, so a press that finds no control is
    // recorded too.
    if (recorder_ != nullptr)
        recorder_->RecordPress(name);
    return Press(world, scene, name);
}

void ScriptedInput::Apply(double now, World& world, const GameScene& scene) {
    InputState& input = world.Service<InputState>();
    // A tap's release comes before this frame's actions, so another tap due now goes up and then
    // down again.
    if (releaseNextFrame_) {
        input.OnPointerUp(Centre(world));
        releaseNextFrame_ = false;
    }
    // The list has to be in time order, as the loop stops at the first action not yet due. The
    // margin lets an action at 0.5 run when summed steps have reached only 0.4999999999.
    while (next_ < script_.actions.size() && script_.actions[next_].time <= now + 1e-9) {
        const ScriptAction& a = script_.actions[next_++];
        switch (a.kind) {
            case ScriptAction::Kind::Down:
                input.OnPointerDown(Centre(world));
                break;
            case ScriptAction::Kind::Up:
                input.OnPointerUp(Centre(world));
                break;
            case ScriptAction::Kind::Tap:
                input.OnPointerDown(Centre(world));
                releaseNextFrame_ = true;
                break;
            case ScriptAction::Kind::Button:
            case ScriptAction::Kind::Toggle:
                PressRecorded(world, scene, a.arg);
                break;
            case ScriptAction::Kind::Key:
                input.OnKeyDown(a.arg);
                break;
        }
    }
    if (!autoplay_)
        return;
    Autoplayer::Decision d = autoplayer_.Decide(world, scene);
    if (d.takeContinue)
        PressRecorded(world, scene, "ReviveButton");
    // Sent only on a change, so a steady hold gives one press.
    if (d.hold && !input.PointerIsDown())
        input.OnPointerDown(Centre(world));
    if (!d.hold && input.PointerIsDown())
        input.OnPointerUp(Centre(world));
}

}  // namespace tumbler
