#pragma once
// The pieces GameScene::Build puts together, one file each.

#include "scene/content/Content.h"

namespace tumbler {

class EasyGameCamera;
class SceneNode;
class Tumbler;
class World;

// The game camera rig with its camera child and the fade overlay in front of the lens.
EasyGameCamera& BuildCameraRig(World& world, const Tuning& tuning);
// The window manager's canvas with the shell's windows, the pause menu and the settings.
SceneNode& BuildWindowManager(World& world, const Content& content);
// Binds every control named "Button..." below node to the window manager's entry points.
void BindNamedControls(SceneNode& node);
// Shows the restored sound and haptics choices on their toggles without acting on them.
void ShowStoredSwitches(SceneNode& uiRoot);
// The game template: the game, its tower node, the ball and the game's own canvas.
Tumbler& BuildGameTemplate(World& world, const Content& content, SceneNode& parent, EasyGameCamera& camera);
// The ball under the game node.
class Player;
Player& BuildBall(World& world, const Tuning& tuning, SceneNode& gameNode);
// The game's canvas: points, fever meter, prompts, the continue panel, top score, privacy panel.
SceneNode& BuildGameCanvas(World& world, const Content& content, SceneNode& gameNode, Tumbler& game);
// Background flakes and the side strips that move with the camera.
void BuildBackdropEffects(World& world, const Tuning& tuning, EasyGameCamera& camera);

}  // namespace tumbler
