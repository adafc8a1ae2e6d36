/*
 * Holds the latest fade, its image and its authored colour in statics that OnCreate fills and
 * SetAlpha reads. SetAlpha does nothing while there is no image.
 */
#include "tower/EasyGameFade.h"

#include "platform/SceneNode.h"

namespace tumbler {

EasyGameFade* EasyGameFade::s_instance = nullptr;
tumbler::Image* EasyGameFade::s_fadeImage = nullptr;
ColorF EasyGameFade::s_fadeColor{};

EasyGameFade::~EasyGameFade() {
    Forget();
}

void EasyGameFade::OnCreate() {
    s_instance = this;
    s_fadeImage = Node().GetComponent<tumbler::Image>();
    s_fadeColor = s_fadeImage != nullptr ? s_fadeImage->color : ColorF{};
}

void EasyGameFade::OnDestroy() {
    Forget();
}

void EasyGameFade::Forget() {
    // A newer fade may have taken over the statics, and an older one going away must not clear
    // them.
    if (s_instance != this)
        return;
    s_instance = nullptr;
    s_fadeImage = nullptr;
}

SceneNode* EasyGameFade::Image() {
    return s_fadeImage != nullptr ? &s_fadeImage->Node() : nullptr;
}

void EasyGameFade::SetAlpha(float alpha) {
    if (s_fadeImage != nullptr)
        s_fadeImage->color = s_fadeColor.WithAlpha(alpha);
}

}  // namespace tumbler
