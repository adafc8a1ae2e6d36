/*
 * Keeps a list of open SDL controllers and plays each haptic kind on all of them as a two-motor
 * rumble. OpenAttached and the device events fill and trim the list, Perform walks it, and
 * CloseAll empties it. An empty list is a normal state in which Perform does nothing.
 */
#include "hosts/desktop/ControllerHaptics.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Log.h"
#include "platform/World.h"

namespace tumbler {

ControllerHaptics::ControllerHaptics(World& world) : Haptics(world), log_(world.Logger()) {}

ControllerHaptics::~ControllerHaptics() {
    CloseAll();
}

ControllerHaptics::Pulse ControllerHaptics::PulseFor(HapticKind kind) {
    // Impacts scale with their weight; the notification kinds are longer, failure the strongest.
    switch (kind) {
        case HapticKind::Selection:
            return {0.10f, 0.25f, 15};
        case HapticKind::LightImpact:
            return {0.20f, 0.35f, 25};
        case HapticKind::MediumImpact:
            return {0.45f, 0.55f, 40};
        case HapticKind::HeavyImpact:
            return {0.85f, 0.70f, 60};
        case HapticKind::Success:
            return {0.30f, 0.60f, 90};
        case HapticKind::Warning:
            return {0.55f, 0.45f, 140};
        case HapticKind::Failure:
            return {1.00f, 0.80f, 220};
    }
    // Reached only by a value outside the listed kinds; it yields a pulse of no strength and no
    // length.
    return {0.0f, 0.0f, 0};
}

void ControllerHaptics::OpenAttached() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
        return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        OnDeviceAdded(i);
}

void ControllerHaptics::OnDeviceAdded(int deviceIndex) {
    if (SDL_IsGameController(deviceIndex) == SDL_FALSE)
        return;
    // The device index shifts as devices come and go, while the instance id stays with one
    // connection, so duplicates are told by the id. SDL also sends added events for controllers
    // present at start, which OpenAttached may already have opened.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers_) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id)
            return;
    }
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (c == nullptr)
        return;
    controllers_.push_back(c);
    const char* name = SDL_GameControllerName(c);
    log_.Write(std::string("Haptics: controller \"") + (name != nullptr ? name : "?") + "\" attached");
}

void ControllerHaptics::OnDeviceRemoved(int instanceId) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(), [&](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instanceId;
    });
    // A device that was never opened, or was closed before, is not in the list.
    if (it == controllers_.end())
        return;
    SDL_GameControllerClose(*it);
    controllers_.erase(it);
}

void ControllerHaptics::CloseAll() {
    // Once the controller system is down its handles must not be passed to SDL any more, so they
    // are only forgotten. A second call finds the list empty.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        for (SDL_GameController* c : controllers_)
            SDL_GameControllerClose(c);
    }
    controllers_.clear();
}

void ControllerHaptics::Perform(HapticKind kind) {
    Pulse p = PulseFor(kind);
    // SDL takes strengths as 16-bit values: 0.45 becomes 29490 and 1.0 becomes 65535.
    auto motor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    // The result is ignored, so a controller without rumble is passed over; a new pulse replaces
    // one still running.
    for (SDL_GameController* c : controllers_)
        SDL_GameControllerRumble(c, motor(p.low), motor(p.high), p.milliseconds);
}

}  // namespace tumbler
