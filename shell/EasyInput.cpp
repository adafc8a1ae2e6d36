#include "shell/EasyInput.h"

#include <cmath>
#include <cstdio>

#include "platform/InputState.h"
#include "platform/Screen.h"
#include "platform/ScreenCapture.h"
#include "platform/World.h"
#include "platform/ui/GraphicRaycaster.h"

namespace tumbler {

namespace {
// Enough for the controls stacked under one point of this game's interfaces; more only grows it once.
constexpr std::size_t kHitRoom = 32;
}  // namespace

EasyInput::~EasyInput() {
    if (m_digest != nullptr && m_digest->m_instance == this)
        m_digest->m_instance = nullptr;
}

void EasyInput::AddGraphicsRaycaster(GraphicRaycaster* gr) {
    if (gr != nullptr)
        Digest().m_graphicRaycasters.push_back(gr);
}

void EasyInput::OnCreate() {
    World& world = GetWorld();
    m_digest = &world.Service<EasyInputDigest>();
    m_digest->m_instance = this;
    m_input = &world.Service<InputState>();
    m_screen = &world.Service<Screen>();
    m_hits.reserve(kHitRoom);
}

void EasyInput::OnDestroy() {
    if (m_digest->m_instance != this)
        return;
    m_digest->m_instance = nullptr;
    // The hit-testers are this component's world's canvases; a later input component registers its own.
    m_digest->m_graphicRaycasters.clear();
}

bool EasyInput::OverRegisteredSurface(Vec2 p) {
    m_hits.clear();
    for (GraphicRaycaster* gr : m_digest->m_graphicRaycasters)
        gr->Raycast(p, m_hits);
    return !m_hits.empty();
}

void EasyInput::Update() {
    const Vec2 p = m_input->PointerPosition();
    const auto width = static_cast<float>(m_screen->Width());
    const auto height = static_cast<float>(m_screen->Height());
    EasyInputDigest& d = *m_digest;

    d.Touched = m_input->PointerWentDown();
    // A press and release inside one frame still held the pointer down in that frame.
    d.Touching = m_input->PointerIsDown() || d.Touched;
    d.Released = m_input->PointerWentUp();
    d.NormalizedX = d.NormalizedY = d.NormalizedDeltaX = d.NormalizedDeltaY = 0.0f;

    if (d.Touched || d.Touching) {
        const bool blocked = OverRegisteredSurface(p);
        const Vec3 position{p.x, p.y, 0.0f};
        if (d.Touched)
            m_prevMousePosition = position;
        if (d.Touching) {
            d.NormalizedDeltaX = (position.x - m_prevMousePosition.x) / width;
            d.NormalizedDeltaY = (position.y - m_prevMousePosition.y) / width;
            m_prevMousePosition = position;
        }
        // The deltas stay: a drag onto a button still moved the pointer.
        if (blocked)
            d.Touched = d.Touching = false;
    }

    if (m_input->KeyWentDown("P"))
        SaveScreenshot();

    d.NormalizedX = p.x / width;
    d.NormalizedY = p.y / height;
}

void EasyInput::SaveScreenshot() {
    const double ms = std::round(GetWorld().Clock().RealtimeSinceStartup() * 1000.0);
    char name[64];
    std::snprintf(name, sizeof name, "./screenshot_%06lld.png", static_cast<long long>(ms));
    GetWorld().Service<ScreenCapture>().Request(name, kScreenshotSizeMultiplier);
}

}  // namespace tumbler
