/*
 * Chooses in each LateUpdate which screen axis the canvas on its own node scales by.
 */
#include "tools/demo/DemoCanvasFit.h"

#include "platform/SceneNode.h"
#include "platform/Screen.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"

namespace tumbler {

void DemoCanvasFit::LateUpdate() {
    Canvas* canvas = Node().GetComponent<Canvas>();
    if (canvas == nullptr || canvas->referenceResolution.y <= 0.0f)
        return;
    const Screen& screen = GetWorld().Service<Screen>();
    // Cast before dividing: 1080 / 1920 in integers would be 0, not 0.5625.
    float aspect = static_cast<float>(screen.Width()) / static_cast<float>(screen.Height());
    float reference = canvas->referenceResolution.x / canvas->referenceResolution.y;
    canvas->matchWidthOrHeight = aspect < reference ? 0.0f : 1.0f;
}

}  // namespace tumbler
