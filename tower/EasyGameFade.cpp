/*
 * Registers a fade image with its world and lets static calls change its alpha. OnCreate stores
 * the image and its colour in the world's state, which Image and SetAlpha read; without an image,
 * Image gives null and SetAlpha does nothing.
 */
#include "tower/EasyGameFade.h"

#include "platform/SceneNode.h"

namespace tumbler {

EasyGameFade::~EasyGameFade() {
    Forget();
}

void EasyGameFade::OnCreate() {
    m_state = &GetWorld().Service<EasyGameFadeState>();
    m_state->s_instance = this;
    m_state->s_fadeImage = Node().GetComponent<tumbler::Image>();
    m_state->s_fadeColor = m_state->s_fadeImage != nullptr ? m_state->s_fadeImage->color : ColorF{};
}

void EasyGameFade::OnDestroy() {
    Forget();
}

void EasyGameFade::Forget() {
    // A newer fade may have taken over the state; an older one must not clear it.
    if (m_state == nullptr || m_state->s_instance != this)
        return;
    m_state->s_instance = nullptr;
    m_state->s_fadeImage = nullptr;
}

SceneNode* EasyGameFade::Image() {
    const EasyGameFadeState& state = State();
    return state.s_fadeImage != nullptr ? &state.s_fadeImage->Node() : nullptr;
}

void EasyGameFade::SetAlpha(float alpha) {
    const EasyGameFadeState& state = State();
    if (state.s_fadeImage != nullptr)
        state.s_fadeImage->color = state.s_fadeColor.WithAlpha(alpha);
}

}  // namespace tumbler
