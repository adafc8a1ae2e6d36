// The game template: the game itself with its tower node, the ball, the shadow and splat templates,
// and the game's own canvas. The bootstrap clones it into the one game.

#include <memory>
#include <string_view>

#include "game/Tumbler.h"
#include "platform/MeshDisplay.h"
#include "platform/ParticleEmitter.h"
#include "platform/World.h"
#include "scene/FatalHighlight.h"
#include "scene/SceneAssets.h"
#include "scene/SceneParts.h"
#include "scene/WideLayout.h"
#include "tower/EasyGameCamera.h"
#include "tower/Player.h"

namespace tumbler {

namespace {
// Fields not named here keep the defaults of Material. The result is a plain value: each caller
// passes it to SceneAssets::Add, which moves it into a shared object of its own, so recolouring
// one material leaves the others alone.
Material MakeMaterial(const char* name, Material::Shading shading, ColorF color, Material::Blend blend,
                      bool depthWrite) {
    Material m;
    m.name = name;
    m.shading = shading;
    m.color = color;
    m.blend = blend;
    m.depthWrite = depthWrite;
    return m;
}
}  // namespace

// Expects the camera rig to be built already, since it reads the rig's particle nodes and its
// lens. Everything it creates hangs under one root node below the parent, while materials and
// value cells live in SceneAssets.
Tumbler& BuildGameTemplate(World& world, const Content& content, SceneNode& parent, EasyGameCamera& camera) {
    SceneAssets& assets = world.Service<SceneAssets>();
    const Tuning& tuning = content.tuning;

    SceneNode& root = world.CreateNode("Tumbler", &parent);
    Tumbler& game = root.AddComponent<Tumbler>();
    game.m_gameID = tuning.gameId;
    game.m_saveDataVersion = tuning.saveDataVersion;
    game.m_sliceMaterial = assets.Add(MakeMaterial("Slice", Material::Shading::VertexColor, ColorF::White(),
                                                   Material::Blend::Opaque, true));
    game.m_outlineMaterial = assets.Add(MakeMaterial("Outline", Material::Shading::Unlit,
                                                     ColorF(0, 0, 0, 0.25f), Material::Blend::Alpha, false));
    // Opaque but without depth writes, so the backdrop never hides what is drawn after it,
    // whatever the distance.
    game.m_backgroundMaterial = assets.Add(MakeMaterial("Background", Material::Shading::Unlit,
                                                        ColorF::White(), Material::Blend::Opaque, false));
    for (const NamedTheme& t : content.themes)
        game.m_slicesThemes.push_back(t.theme);
    game.m_colorSchemes = assets.schemes;
    game.m_slicesPoolSize = tuning.slicesPoolSize;
    game.m_zoneLength = tuning.zoneLength;
    // These point at the cells inside SceneAssets, not at copies. BuildBall hands the same
    // addresses to the ball, so a change made by one is seen by the other.
    game.m_smashingMode = &assets.smashingMode;
    game.m_feverCounter = &assets.feverCounter;
    game.m_feverActive = &assets.feverActive;
    // The emitters belong to the rig, not to the game's root. If the node is not found, the list
    // simply stays empty.
    if (SceneNode* flakes = camera.Node().FindChild("BackgroundParticles")) {
        for (SceneNode* n : flakes->Children()) {
            if (auto* e = n->GetComponent<ParticleEmitter>())
                game.m_backgroundParticles.push_back(e);
        }
    }

    game.m_levelObject = &world.CreateNode("Tower", &root);
    // BuildBall knows nothing of the game, so the links in both directions are made here.
    Player& ball = BuildBall(world, tuning, root);
    ball.m_tumbler = &game;
    game.m_playerBall = &ball;
    SceneNode& canvas = BuildGameCanvas(world, content, root, game);
    // BuildGameCanvas adds the layout without a camera. The field of view is the value the rig
    // gave its lens, so both start from the same portrait setting.
    if (auto* wide = canvas.GetComponent<WideLayout>()) {
        wide->camera = camera.m_camera;
        wide->portraitFieldOfView = tuning.cameraFieldOfView;
    }

    // The fatal hit's highlight: two meshes on the overlay layer, drawn after the user interface.
    FatalHighlight& highlight = root.AddComponent<FatalHighlight>();
    highlight.game = &game;
    highlight.ball = &ball;
    const int overlay = world.LayerFromName("Overlay");
    // The name also picks the slot: "FatalRim" goes to rim, "FatalBit" to core. Comparing through
    // string_view matches the text, where bare pointers would compare addresses.
    for (const char* name : {"FatalRim", "FatalBit"}) {
        SceneNode& n = world.CreateNode(name, &root);
        n.SetLayer(overlay);
        n.SetActive(false);
        MeshDisplay& display = n.AddComponent<MeshDisplay>();
        // Each display gets its own empty mesh and its own clear material, so the two can be
        // shaped and coloured separately.
        display.mesh = std::make_shared<Mesh>();
        display.material = assets.Add(
            MakeMaterial(name, Material::Shading::Unlit, ColorF::Clear(), Material::Blend::Alpha, false));
        (std::string_view(name) == "FatalRim" ? highlight.rim : highlight.core) = &display;
    }
    return game;
}

}  // namespace tumbler
