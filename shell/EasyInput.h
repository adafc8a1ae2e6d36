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
#include "platform/ui/UiHit.h"
#include "shell/eControllerId.h"

namespace tumbler {

class GraphicRaycaster;
class InputState;
class Screen;
class ScreenCapture;

class EasyInput : public Component {
public:
    // The one input component, set at creation and cleared at destruction.
    static EasyInput* m_instance;

    // The digest. Positions are the platform's pixels (from the top-left corner, y down) over the
    // screen size.
    static float NormalizedX;
    static float NormalizedY;
    static float NormalizedDeltaX;
    // Divided by the width too, so that both deltas share one unit.
    static float NormalizedDeltaY;
    static bool Touched;
    static bool Touching;
    static bool Released;
    // No step sets them; they read false.
    static bool SwipedLeft;
    static bool SwipedRight;
    static bool SwipedUp;
    static bool SwipedDown;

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
    static const std::vector<GraphicRaycaster*>& GraphicRaycasters() { return m_graphicRaycasters; }

    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void ResetDigest();
    bool OverRegisteredSurface(Vec2 p);
    void SaveScreenshot();

    static std::vector<GraphicRaycaster*> m_graphicRaycasters;

    Vec3 m_prevMousePosition{};
    std::vector<UiHit> m_hits;  // reused every frame
    const InputState* m_input = nullptr;
    const Screen* m_screen = nullptr;
};

}  // namespace tumbler
