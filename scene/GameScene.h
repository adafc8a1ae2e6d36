#pragma once
// Assembles the whole game world from the content, the way an editor's scene would: the shell
// services in their start-up order, the camera rig, the window manager's canvas, and the game template
// that the bootstrap turns into the one game. After Build the world is ready for its first frame.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/AudioClip.h"
#include "scene/content/Content.h"

namespace tumbler {

class UIRect;

class EasyGameCamera;
class Player;
class SceneNode;
class Tumbler;
class World;

struct GameScene {
    Tumbler* game = nullptr;  // the live game, created by the bootstrap from its template
    Player* ball = nullptr;
    EasyGameCamera* camera = nullptr;
    SceneNode* uiRoot = nullptr;  // the window manager's canvas
    SceneNode* gameUi = nullptr;  // the game's own canvas

    // Builds the scene into world. The world's services (storage folder, devices) must be set first.
    // Fails only on content the scene cannot use, with the reason in error.
    static std::optional<GameScene> Build(World& world, const Content& content, std::string& error);

    // Build in two halves, for a host that lets its page breathe between them: Assemble makes the
    // shell's services, the camera rig, the windows and the game's template; Start then starts the
    // shell, whose bootstrap creates the game. Nothing else may act on the world in between.
    struct Assembly;
    static std::shared_ptr<Assembly> Assemble(World& world, const Content& content, std::string& error);
    static std::optional<GameScene> Start(World& world, const Content& content, Assembly& assembly,
                                          std::string& error);

    // The rectangle of the control of that node name, as a script, a replay or a test names it: a
    // live one before a hidden one (the main menu and the pause menu both have a settings button),
    // the window manager's canvas before the game's, depth first; none when no node has that name.
    const UIRect* FindControl(std::string_view name) const;
};

}  // namespace tumbler
