#pragma once
// Haptic feedback as game-controller rumble: each kind becomes a short pulse of the two motors, on
// every attached controller that can rumble. Without a controller nothing happens, as on a phone
// with its vibration switched off. Controllers come and go while the game runs (OnDeviceEvent).

#include <vector>

#include "platform/Haptics.h"

struct _SDL_GameController;

namespace tumbler {

class Log;

class ControllerHaptics : public Haptics {
public:
    explicit ControllerHaptics(World& world);
    ~ControllerHaptics() override;

    // Opens the controllers attached now; the host calls it once SDL's controller system is up.
    void OpenAttached();
    // An SDL controller-device event: added (index) or removed (instance id).
    void OnDeviceAdded(int deviceIndex);
    void OnDeviceRemoved(int instanceId);
    // Closes every controller; the host calls it before SDL shuts down.
    void CloseAll();
    std::size_t ControllerCount() const { return controllers_.size(); }

    struct Pulse {
        float low, high;  // motor strengths 0..1
        unsigned milliseconds;
    };
    static Pulse PulseFor(HapticKind kind);

protected:
    void Perform(HapticKind kind) override;

private:
    std::vector<_SDL_GameController*> controllers_;
    Log& log_;
};

}  // namespace tumbler
