#include "game/SkipCountdown.h"

#include "platform/CloneMap.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "platform/ui/Image.h"

namespace tumbler {

void SkipCountdown::Reset() {
    currentTimer = CountdownAmount;
    if (SkipButtonGO != nullptr)
        SkipButtonGO->SetActive(false);
    if (CountdownImageGO != nullptr)
        CountdownImageGO->SetActive(true);
}

void SkipCountdown::Update() {
    // Showing the skip control hides the image, which is what stops the count.
    if (!Node().ActiveSelf() || CountdownImageGO == nullptr || !CountdownImageGO->ActiveSelf())
        return;
    currentTimer -= GetWorld().Clock().DeltaTime();
    // A countdown of no length is full at once rather than a division by zero.
    const float fill = CountdownAmount > 0.0f ? 1.0f - currentTimer / CountdownAmount : 1.0f;
    if (CountdownImage != nullptr)
        CountdownImage->SetFillAmount(fill);
    if (currentTimer <= 0.0f)
        ShowSkipButton();
}

void SkipCountdown::ShowSkipButton() {
    if (SkipButtonGO != nullptr)
        SkipButtonGO->SetActive(true);
    if (CountdownImageGO != nullptr)
        CountdownImageGO->SetActive(false);
}

void SkipCountdown::RemapReferences(const CloneMap& map) {
    map.Apply(SkipButtonGO);
    map.Apply(CountdownImageGO);
    map.Apply(CountdownImage);
}

}  // namespace tumbler
