#pragma once
// A full-screen user-interface image whose alpha the shell can set, keeping the colour it was
// authored with. One per run, reached through static members.

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/ui/Image.h"

namespace tumbler {

class SceneNode;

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
    void Forget();

    static EasyGameFade* s_instance;
    static tumbler::Image* s_fadeImage;
    static ColorF s_fadeColor;
};

}  // namespace tumbler
