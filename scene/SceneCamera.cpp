// The camera rig: the rig node is what the ball drags down the tower and what the game hangs the
// backdrop on; the camera sits on a child so the shake (a local offset) never fights the follow.

#include "platform/Camera.h"
#include "platform/MeshDisplay.h"
#include "platform/ParticleEmitter.h"
#include "platform/World.h"
#include "scene/SceneAssets.h"
#include "scene/SceneParts.h"
#include "scene/ScenePresets.h"
#include "tower/EasyGameCamera.h"

namespace tumbler {

namespace {
std::shared_ptr<Mesh> Quad() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Quad";
    const Vec3 pos[] = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    const Vec2 uv[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const std::uint32_t tris[] = {0, 1, 2, 0, 2, 3};
    mesh->SetPositions(pos);
    mesh->SetUvs(uv);
    mesh->SetTriangles(tris);
    return mesh;
}
}  // namespace

EasyGameCamera& BuildCameraRig(World& world, const Tuning& tuning) {
    SceneAssets& assets = world.Service<SceneAssets>();
    SceneNode& rig = world.CreateNode("GameCamera");
    rig.SetPosition(tuning.cameraRigPosition);
    // The rig itself is tilted, so that the backdrop the game hangs 1000 units ahead of it faces the lens.
    rig.SetRotation(Quat::Euler(tuning.cameraTiltDegrees, 0.0f, 0.0f));

    SceneNode& lens = world.CreateNode("Camera", &rig);
    Camera& camera = lens.AddComponent<Camera>();
    camera.fieldOfView = tuning.cameraFieldOfView;
    camera.nearClip = 0.3f;
    camera.farClip = 2000.0f;

    // The fade overlay: a quad just in front of the lens, wide enough for any aspect ratio.
    Material fade;
    fade.name = "Fade";
    fade.color = ColorF::Clear();
    fade.shading = Material::Shading::Unlit;
    fade.blend = Material::Blend::Alpha;
    fade.depthWrite = false;
    auto fadeMaterial = assets.Add(fade);
    SceneNode& overlay = world.CreateNode("FadeOverlay", &lens);
    overlay.SetLayer(world.LayerFromName("Overlay"));
    overlay.SetLocalPosition({0.0f, 0.0f, 0.5f});
    overlay.SetLocalScale({4.0f, 4.0f, 1.0f});
    MeshDisplay& quad = overlay.AddComponent<MeshDisplay>();
    quad.mesh = Quad();
    quad.material = fadeMaterial;

    // Background particle emitters ride with the rig; the game tunes their rates per zone.
    SceneNode& flakes = world.CreateNode("BackgroundParticles", &rig);
    for (int i = 0; i < 2; ++i) {
        SceneNode& n = world.CreateNode(i == 0 ? "Motes" : "Sparks", &flakes);
        n.SetLocalPosition({0.0f, -10.0f, 30.0f});
        ParticleEmitter& e = n.AddComponent<ParticleEmitter>();
        ApplyPreset(e, tuning, "background");
    }

    EasyGameCamera& rigComponent = rig.AddComponent<EasyGameCamera>();
    rigComponent.m_camera = &camera;
    rigComponent.m_fade = fadeMaterial;
    return rigComponent;
}

}  // namespace tumbler
