// Decorations that make the world feel alive around the tower: drifting flakes far out, and two soft
// side strips that hug the screen's edges whatever its shape.

#include "platform/MeshDisplay.h"
#include "platform/SpriteDisplay.h"
#include "platform/World.h"
#include "scene/FlakeField.h"
#include "scene/SceneAssets.h"
#include "scene/SceneParts.h"
#include "scene/assets/Primitives.h"
#include "tower/EasyGameCamera.h"
#include "tower/LookAtCamera.h"
#include "tower/Particle.h"
#include "tower/SideBackgrounds.h"

namespace tumbler {

void BuildBackdropEffects(World& world, const Tuning& tuning, EasyGameCamera& camera) {
    (void)tuning;
    SceneAssets& assets = world.Service<SceneAssets>();
    Material look;
    look.name = "Flake";
    look.blend = Material::Blend::Alpha;
    look.depthWrite = false;
    auto material = assets.Add(look);
    auto disc = SoftDisc(64, 0.5f, "Flake");

    SceneNode& field = world.CreateNode("Flakes");
    FlakeField& keeper = field.AddComponent<FlakeField>();
    keeper.camera = &camera.Node();
    const float cy = camera.Node().Position().y;
    for (int i = 0; i < 36; ++i) {
        SceneNode& n = world.CreateNode("Flake", &field);
        auto& s = n.AddComponent<SpriteDisplay>();
        s.sprite = disc;
        s.material = material;
        float size = world.DecorRng().Range(1.5f, 4.0f);
        s.size = {size, size};
        s.tint = ColorF(1.0f, 1.0f, 1.0f, world.DecorRng().Range(0.15f, 0.4f));
        Particle& p = n.AddComponent<Particle>();
        // Spread the first flakes over the camera's whole depth of view.
        p.Reset(cy + world.DecorRng().Range(120.0f, 400.0f));
        keeper.flakes.push_back(&p);
    }

    // The strips sit 51 units ahead of the lens, where a 9:16 screen is 30 units wide.
    SceneNode* lens = camera.Node().FindChild("Camera");
    SceneNode& strips = world.CreateNode("SideBackgrounds", lens != nullptr ? lens : &camera.Node());
    strips.SetLocalPosition({0.0f, 0.0f, 51.0f});
    auto glow = SoftDisc(64, 0.0f, "SideGlow");
    auto& side = strips.AddComponent<SideBackgrounds>();
    for (int i = 0; i < 2; ++i) {
        SceneNode& n = world.CreateNode(i == 0 ? "Left" : "Right", &strips);
        auto& s = n.AddComponent<SpriteDisplay>();
        s.sprite = glow;
        s.material = material;
        s.size = {6.0f, 80.0f};
        s.tint = ColorF(1.0f, 1.0f, 1.0f, 0.12f);
        (i == 0 ? side.m_left : side.m_right) = &n;
    }
}

}  // namespace tumbler
