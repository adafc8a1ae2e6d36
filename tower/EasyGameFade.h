#pragma once
// A full-screen user-interface image whose alpha the shell can set, keeping the colour it was
// authored with. One per world, reached through static members that act on the current world's.

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/World.h"
#include "platform/ui/Image.h"

namespace tumbler {

class EasyGameFade;
class SceneNode;

// One world's fade, behind EasyGameFade's static members.
struct EasyGameFadeState : WorldService {
    explicit EasyGameFadeState(World&) {}

    EasyGameFade* s_instance = nullptr;
    tumbler::Image* s_fadeImage = nullptr;
    ColorF s_fadeColor{};
};

class EasyGameFade : public Component {
public:
    TUMBLER_CLONABLE(EasyGameFade)

    EasyGameFade() = default;
    EasyGameFade(const EasyGameFade& other) : Component(other) {}
    EasyGameFade& operator=(const EasyGameFade&) = delete;
    ~EasyGameFade() override;

    // The fade image's node; none without a fade.
    static SceneNode* Image();
    // The image's authored colour with this alpha.
    static void SetAlpha(float alpha);

    void OnCreate() override;
    void OnDestroy() override;

private:
    static EasyGameFadeState& State() { return World::Current().Service<EasyGameFadeState>(); }
    void Forget();

    EasyGameFadeState* m_state = nullptr;  // this fade's world's; the world outlives it
};

}  // namespace tumbler
