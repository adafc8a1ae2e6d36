#pragma once
// Fills a countdown image over a set time (scaled, so it stands still while the game is paused) and
// then swaps it for a skip control. Every activation of its node starts the countdown again in full.

#include "platform/Component.h"

namespace tumbler {

class Image;
class SceneNode;

class SkipCountdown : public Component {
public:
    TUMBLER_CLONABLE(SkipCountdown)

    // Set by the scene.
    float CountdownAmount = 0.0f;
    SceneNode* SkipButtonGO = nullptr;
    SceneNode* CountdownImageGO = nullptr;
    Image* CountdownImage = nullptr;

    float CurrentTimer() const { return currentTimer; }

    void OnEnable() override { Reset(); }
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

private:
    void Reset();
    void ShowSkipButton();

    float currentTimer = 0.0f;
};

}  // namespace tumbler
