/*
 * Builds the world in two steps that share an Assembly: Assemble creates the services, camera rig,
 * windows and an inactive game template, and Start runs the shell and collects pointers to the
 * live game. Build simply runs one after the other. The order of creation matters throughout,
 * because later parts look up or attach to earlier ones. Once built, FindControl searches the two
 * canvases by node name.
 */
#include "scene/GameScene.h"

#include "game/EasySystem.h"
#include "game/ShellAssembly.h"
#include "game/Tumbler.h"
#include "platform/Camera.h"
#include "platform/MeshDisplay.h"
#include "platform/World.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UiEventSystem.h"
#include "scene/SceneAssets.h"
#include "scene/SceneParts.h"
#include "shell/EasyAudio.h"
#include "shell/EasyHaptic.h"
#include "sound/SoundSynthesizer.h"
#include "sound/SynthesizedAudioClips.h"
#include "tower/EasyGameCamera.h"
#include "tower/Player.h"

namespace tumbler {

// Carries the half-filled scene (camera and uiRoot) and the shell from Assemble to Start. Start
// returns a copy of the scene, which is plain pointers, so the copy doesn't depend on the Assembly
// staying alive.
struct GameScene::Assembly {
    explicit Assembly(World& world) : shell(world) {}
    GameScene scene;
    ShellAssembly shell;
};

std::optional<GameScene> GameScene::Build(World& world, const Content& content, std::string& error) {
    std::shared_ptr<Assembly> assembly = Assemble(world, content, error);
    if (!assembly)
        return std::nullopt;
    return Start(world, content, *assembly, error);
}

std::shared_ptr<GameScene::Assembly> GameScene::Assemble(World& world, const Content& content,
                                                         std::string& error) {
    // The assembly reaches the shell through its static entry points: they act on this world.
    World::Scope current(world);
    // Checked before the first service or node is created, so refused content adds nothing to the
    // world.
    if (content.themes.empty() || content.schemes.empty()) {
        error = "the content needs at least one slice theme and one colour scheme";
        return nullptr;
    }
    SceneAssets& assets = world.Service<SceneAssets>();
    for (const NamedScheme& s : content.schemes)
        assets.schemes.push_back(std::make_shared<ColorScheme>(s.scheme));

    // The services first: their creation steps must precede the bootstrap's, and the input digest must
    // be updated before anything that reads it.
    auto assembly = std::make_shared<Assembly>(world);
    ShellAssembly& shell = assembly->shell;
    shell.Audio().m_sfx = SynthesizeAudioClips(EffectClipNames());
    shell.Audio().m_music = SynthesizeAudioClips(MusicClipNames());
    world.CreateNode("EventSystem").AddComponent<UiEventSystem>();

    // The camera rig comes before the game, whose initialisation hangs the backdrop under it.
    GameScene& scene = assembly->scene;
    scene.camera = &BuildCameraRig(world, content.tuning);
    scene.uiRoot = &BuildWindowManager(world, content);

    SceneNode& templates = world.CreateNode("Templates");
    // Switched off before the template is built beneath it, so the template never sits under an
    // active parent.
    templates.SetActive(false);
    Tumbler& gameTemplate = BuildGameTemplate(world, content, templates, *scene.camera);

    // Must be set before the shell starts, as the bootstrap makes the game from this list.
    shell.System().gameTemplates = {&gameTemplate};
    return assembly;
}

std::optional<GameScene> GameScene::Start(World& world, const Content& content, Assembly& assembly,
                                          std::string& error) {
    // The scope opened in Assemble ended when it returned, so Start has to make this world current
    // again.
    World::Scope current(world);
    assembly.shell.Start();

    GameScene scene = assembly.scene;
    // Null both when there is no current game and when it is of another type; either way Start
    // fails with the same error.
    scene.game = dynamic_cast<Tumbler*>(EasySystem::CurrentGame());
    if (scene.game == nullptr) {
        error = "the bootstrap did not create the game from its template";
        return std::nullopt;
    }
    scene.ball = scene.game->m_playerBall;
    scene.gameUi = scene.game->Node().FindChild("GameCanvas");
    ShowStoredSwitches(*scene.uiRoot);
    BuildBackdropEffects(world, content.tuning, *scene.camera);
    world.Clock().MarkLevelLoaded();
    return scene;
}

namespace {
// A node with the right name but no UIRect, or a hidden one when liveOnly is set, doesn't end the
// search: its children and later siblings are still tried.
const UIRect* FindIn(const SceneNode& node, std::string_view name, bool liveOnly) {
    if (node.Name() == name && (!liveOnly || node.ActiveInHierarchy())) {
        if (const UIRect* rect = node.GetComponent<UIRect>())
            return rect;
    }
    for (const SceneNode* child : node.Children()) {
        if (const UIRect* found = FindIn(*child, name, liveOnly))
            return found;
    }
    return nullptr;
}
}  // namespace

const UIRect* GameScene::FindControl(std::string_view name) const {
    // Liveness is the outer loop, so a live control in the game's canvas wins over a hidden one of
    // the same name in the window manager's.
    for (bool liveOnly : {true, false}) {
        for (const SceneNode* root : {uiRoot, gameUi}) {
            if (root == nullptr)
                continue;
            if (const UIRect* rect = FindIn(*root, name, liveOnly))
                return rect;
        }
    }
    return nullptr;
}

}  // namespace tumbler
