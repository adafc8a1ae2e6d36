#include "shell/EasyInput.h"

#include <cmath>
#include <cstdio>

#include "platform/InputState.h"
#include "platform/Screen.h"
#include "platform/ScreenCapture.h"
#include "platform/World.h"
#include "platform/ui/GraphicRaycaster.h"

namespace tumbler {

EasyInput* EasyInput::m_instance = nullptr;
float EasyInput::NormalizedX = 0.0f;
float EasyInput::NormalizedY = 0.0f;
float EasyInput::NormalizedDeltaX = 0.0f;
float EasyInput::NormalizedDeltaY = 0.0f;
bool EasyInput::Touched = false;
bool EasyInput::Touching = false;
bool EasyInput::Released = false;
bool EasyInput::SwipedLeft = false;
bool EasyInput::SwipedRight = false;
bool EasyInput::SwipedUp = false;
bool EasyInput::SwipedDown = false;
std::vector<GraphicRaycaster*> EasyInput::m_graphicRaycasters;

namespace {
// Enough for the controls stacked under one point of this game's interfaces; more only grows it once.
constexpr std::size_t kHitRoom = 32;
}  // namespace

EasyInput::~EasyInput() {
    if (m_instance == this)
        m_instance = nullptr;
}

void EasyInput::AddGraphicsRaycaster(GraphicRaycaster* gr) {
    if (gr != nullptr)
        m_graphicRaycasters.push_back(gr);
}

void EasyInput::ResetDigest() {
    NormalizedX = NormalizedY = NormalizedDeltaX = NormalizedDeltaY = 0.0f;
    Touched = Touching = Released = false;
    SwipedLeft = SwipedRight = SwipedUp = SwipedDown = false;
}

void EasyInput::OnCreate() {
    m_instance = this;
    // A new world starts from a quiet pointer, whatever an earlier one left in the digest.
    ResetDigest();
    World& world = GetWorld();
    m_input = &world.Service<InputState>();
    m_screen = &world.Service<Screen>();
    m_hits.reserve(kHitRoom);
}

void EasyInput::OnDestroy() {
    if (m_instance != this)
        return;
    m_instance = nullptr;
    // The hit-testers belong to this component's world and go with it.
    m_graphicRaycasters.clear();
}

bool EasyInput::OverRegisteredSurface(Vec2 p) {
    m_hits.clear();
    for (GraphicRaycaster* gr : m_graphicRaycasters)
        gr->Raycast(p, m_hits);
    return !m_hits.empty();
}

void EasyInput::Update() {
    const Vec2 p = m_input->PointerPosition();
    const auto width = static_cast<float>(m_screen->Width());
    const auto height = static_cast<float>(m_screen->Height());

    Touched = m_input->PointerWentDown();
    // A press and release inside one frame still held the pointer down in that frame.
    Touching = m_input->PointerIsDown() || Touched;
    Released = m_input->PointerWentUp();
    NormalizedX = NormalizedY = NormalizedDeltaX = NormalizedDeltaY = 0.0f;

    if (Touched || Touching) {
        const bool blocked = OverRegisteredSurface(p);
        const Vec3 position{p.x, p.y, 0.0f};
        if (Touched)
            m_prevMousePosition = position;
        if (Touching) {
            NormalizedDeltaX = (position.x - m_prevMousePosition.x) / width;
            NormalizedDeltaY = (position.y - m_prevMousePosition.y) / width;
            m_prevMousePosition = position;
        }
        // The deltas stay: a drag onto a button still moved the pointer.
        if (blocked)
            Touched = Touching = false;
    }

    if (m_input->KeyWentDown("P"))
        SaveScreenshot();

    NormalizedX = p.x / width;
    NormalizedY = p.y / height;
}

void EasyInput::SaveScreenshot() {
    const double ms = std::round(GetWorld().Clock().RealtimeSinceStartup() * 1000.0);
    char name[64];
    std::snprintf(name, sizeof name, "./screenshot_%06lld.png", static_cast<long long>(ms));
    GetWorld().Service<ScreenCapture>().Request(name, kScreenshotSizeMultiplier);
}

}  // namespace tumbler
