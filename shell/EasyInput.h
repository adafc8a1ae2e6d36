#pragma once
// The per-frame digest of the primary pointer (first touch or left mouse button): position over the
// screen, movement since the previous frame in screen widths, and went-down / is-down / went-up
// flags. Presses over a registered UI surface are not game presses. P saves a screenshot.
//
// The digest is refreshed in Update. The world updates components in creation order, so the scene
// must create the input component before every component that reads the digest: a touch then reaches
// its readers in the frame it happens. Readers see the same values until the next refresh.

#include <vector>

#include "platform/Component.h"
#include "platform/Vector.h"
#include "platform/World.h"
#include "platform/ui/UiHit.h"
#include "shell/eControllerId.h"

namespace tumbler {

class EasyInput;
class GraphicRaycaster;
class InputState;
class Screen;
class ScreenCapture;

// The digest of one world, with its input component and its registered surfaces. EasyInput's static
// members read the one of the current world, so two worlds never see each other's pointer.
struct EasyInputDigest : WorldService {
    explicit EasyInputDigest(World&) {}

    EasyInput* m_instance = nullptr;
    float NormalizedX = 0.0f;
    float NormalizedY = 0.0f;
    float NormalizedDeltaX = 0.0f;
    float NormalizedDeltaY = 0.0f;
    bool Touched = false;
    bool Touching = false;
    bool Released = false;
    bool SwipedLeft = false;
    bool SwipedRight = false;
    bool SwipedUp = false;
    bool SwipedDown = false;
    std::vector<GraphicRaycaster*> m_graphicRaycasters;
};

class EasyInput : public Component {
public:
    // The one input component of the current world, set at creation and cleared at destruction.
    static EasyInput* Instance() { return Digest().m_instance; }

    // The digest of the current world. Positions are the platform's pixels (from the top-left
    // corner, y down) over the screen size.
    static float NormalizedX() { return Digest().NormalizedX; }
    static float NormalizedY() { return Digest().NormalizedY; }
    static float NormalizedDeltaX() { return Digest().NormalizedDeltaX; }
    // Divided by the width too, so that both deltas share one unit.
    static float NormalizedDeltaY() { return Digest().NormalizedDeltaY; }
    static bool Touched() { return Digest().Touched; }
    static bool Touching() { return Digest().Touching; }
    static bool Released() { return Digest().Released; }
    // No step sets them; they read false.
    static bool SwipedLeft() { return Digest().SwipedLeft; }
    static bool SwipedRight() { return Digest().SwipedRight; }
    static bool SwipedUp() { return Digest().SwipedUp; }
    static bool SwipedDown() { return Digest().SwipedDown; }

    static constexpr eControllerId kController = eControllerId::TouchScreen;
    static constexpr int kScreenshotSizeMultiplier = 3;

    EasyInput() = default;
    ~EasyInput() override;
    EasyInput(const EasyInput&) = delete;
    EasyInput& operator=(const EasyInput&) = delete;

    // Registering the same hit-tester twice makes it count twice. A registered hit-tester must live
    // as long as the input component (the game's canvases live for the whole run); the list is
    // emptied when the input component is destroyed, so nothing outlives its world.
    static void AddGraphicsRaycaster(GraphicRaycaster* gr);
    static const std::vector<GraphicRaycaster*>& GraphicRaycasters() { return Digest().m_graphicRaycasters; }

    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

private:
    static EasyInputDigest& Digest() { return World::Current().Service<EasyInputDigest>(); }
    bool OverRegisteredSurface(Vec2 p);
    void SaveScreenshot();

    EasyInputDigest* m_digest = nullptr;  // this component's world's; the world outlives it
    Vec3 m_prevMousePosition{};
    std::vector<UiHit> m_hits;  // reused every frame
    const InputState* m_input = nullptr;
    const Screen* m_screen = nullptr;
};

}  // namespace tumbler
