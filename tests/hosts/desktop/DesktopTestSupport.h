#pragma once
// Shared set-up of the desktop tests: the GL context and the drivers of support/GlContext.h, a small
// scene in the game's layout, and picture helpers.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Color.h"
#include "platform/Material.h"
#include "platform/MeshDisplay.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UIRect.h"
#include "render/demo/DemoShapes.h"
#include "support/GlContext.h"

namespace tumbler::test {

struct Rgb {
    int r, g, b;
};

inline Rgb PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

inline Rgb To8(ColorF c) {
    return {static_cast<int>(std::lround(c.r * 255.0f)), static_cast<int>(std::lround(c.g * 255.0f)),
            static_cast<int>(std::lround(c.b * 255.0f))};
}

inline bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Pixels of a row range whose colour is within tolerance of c.
inline int CountNear(const std::vector<std::uint8_t>& rgba, int width, int y0, int y1, Rgb c, int tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < width; ++x)
            n += Near(PixelAt(rgba, width, x, y), c, tolerance) ? 1 : 0;
    }
    return n;
}

// The first colour scheme of the scene under test: backdrop top and bottom, ring top face.
struct TestScheme {
    ColorF top{0.56f, 0.83f, 1.0f};
    ColorF bottom{0.76f, 0.65f, 1.0f};
    std::array<ColorF, 3> ring{ColorF{1.0f, 0.70f, 0.28f}, ColorF{0.95f, 0.55f, 0.19f},
                               ColorF{0.78f, 0.39f, 0.12f}};
};

struct TestScene {
    SceneNode* rig = nullptr;
    SceneNode* tower = nullptr;
    TextLabel* points = nullptr;
    std::vector<MeshDisplay*> bits;
    std::shared_ptr<Material> fade;
};

inline std::shared_ptr<Material> MakeTestMaterial(Material::Shading shading, Material::Blend blend,
                                                  ColorF color) {
    auto m = std::make_shared<Material>();
    m->shading = shading;
    m->blend = blend;
    m->color = color;
    return m;
}

// The game's layout in small: a camera rig with its camera child, the backdrop quad 1000 units ahead
// on the "Background" layer, `slices` rings of eight bits at the game's spacing, the points label at
// the top of a canvas, and a fade quad on the "Overlay" layer.
inline TestScene BuildTestScene(World& world, const TestScheme& scheme = {}, int slices = 3) {
    TestScene scene;
    SceneNode& rig = world.CreateNode("GameCamera");
    rig.SetLocalPosition({0.0f, 20.0f, -40.0f});
    rig.SetLocalEulerAngles({40.0f, 0.0f, 0.0f});
    scene.rig = &rig;
    SceneNode& cam = world.CreateNode("Camera", &rig);
    cam.AddComponent<Camera>().fieldOfView = 60.0f;

    SceneNode& bg = world.CreateNode("Background", &rig);
    bg.SetLayer(world.LayerFromName("Background"));
    bg.SetLocalPosition({0.0f, 0.0f, 1000.0f});
    bg.SetLocalScale({1000.0f, 530.0f, 1000.0f});
    auto& bgDisplay = bg.AddComponent<MeshDisplay>();
    bgDisplay.mesh = std::make_shared<Mesh>(MakeBackdrop(scheme.top, scheme.bottom));
    bgDisplay.material = MakeTestMaterial(Material::Shading::Unlit, Material::Blend::Opaque, ColorF::White());

    SceneNode& tower = world.CreateNode("Level");
    scene.tower = &tower;
    auto sliceMaterial =
        MakeTestMaterial(Material::Shading::VertexColor, Material::Blend::Opaque, ColorF::White());
    for (int i = 0; i < slices; ++i) {
        SceneNode& slice = world.CreateNode("Slice" + std::to_string(i), &tower);
        slice.SetLocalPosition({0.0f, -2.5f * static_cast<float>(i), 0.0f});
        slice.SetLocalEulerAngles({0.0f, -5.0f * static_cast<float>(i), 0.0f});
        for (int b = 0; b < 8; ++b) {
            SceneNode& bit = world.CreateNode("Regular", &slice);
            auto& d = bit.AddComponent<MeshDisplay>();
            d.mesh = std::make_shared<Mesh>(MakeRingBit(4.0f, 10.0f, 2.0f, 45.0f * static_cast<float>(b),
                                                        45.0f * static_cast<float>(b + 1), 4, scheme.ring));
            d.material = sliceMaterial;
            scene.bits.push_back(&d);
        }
    }

    SceneNode& canvasNode = world.CreateNode("Canvas");
    canvasNode.AddComponent<Canvas>();
    SceneNode& label = world.CreateNode("Points", &canvasNode);
    auto& rect = label.AddComponent<UIRect>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 1.0f};
    rect.anchoredPosition = {0.0f, -170.0f};
    rect.sizeDelta = {800.0f, 200.0f};
    scene.points = &label.AddComponent<TextLabel>();
    scene.points->fontSize = 150.0f;
    scene.points->SetText("88");

    SceneNode& fade = world.CreateNode("Fade", &cam);
    fade.SetLayer(world.LayerFromName("Overlay"));
    fade.SetLocalPosition({0.0f, 0.0f, 0.5f});
    auto& fadeDisplay = fade.AddComponent<MeshDisplay>();
    fadeDisplay.mesh = std::make_shared<Mesh>(MakeBackdrop(ColorF::White(), ColorF::White()));
    scene.fade = MakeTestMaterial(Material::Shading::Unlit, Material::Blend::Alpha, ColorF::Clear());
    fadeDisplay.material = scene.fade;
    return scene;
}

}  // namespace tumbler::test
