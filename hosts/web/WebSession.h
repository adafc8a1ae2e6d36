#pragma once
// One game on one page: the world, the web host around it and the scene built from the embedded
// content. The data folder is the persistent browser file system that the page's loader mounted and
// filled from IndexedDB before the program started; every write is synced back to it. Without
// IndexedDB (or with it refused) the folder lives in the page's memory and the game plays all the same.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/World.h"
#include "scene/GameScene.h"
#include "scene/content/Content.h"
#include "shell/Replay.h"

namespace tumbler {

class WebHost;
class WebReplays;

class WebSession {
public:
    static constexpr const char* kDataFolder = "/data";
    static constexpr const char* kReplayFolder = "/replay-data";

    // With a replay, the session plays it back (seed must be the replay's) instead of a game.
    explicit WebSession(std::uint64_t seed, std::optional<Replay> replay = std::nullopt);
    ~WebSession();

    // In three steps, for the page to breathe between them: the host (WebGL, the renderer), the data
    // folder with the content and the scene's first half, then the scene's second (the game itself).
    // False, with the reason in error, when the page cannot run the game or the content is bad.
    bool StartHost(std::string& error);
    bool AssembleScene(std::string& error);
    bool StartGame(std::string& error);

    World& GetWorld() { return world_; }
    WebHost& Host() { return *host_; }
    const GameScene& Scene() const { return scene_; }
    WebReplays* Replays() { return replays_.get(); }

private:
    std::uint64_t seed_;
    std::optional<Replay> replay_;
    World world_;
    std::unique_ptr<WebHost> host_;
    // From AssembleScene until the game is started.
    std::optional<Content> content_;
    std::shared_ptr<GameScene::Assembly> assembly_;
    GameScene scene_;
    std::unique_ptr<WebReplays> replays_;
};

// The page's session once RunWeb started it, for the page's debug hook; null before.
WebSession* ActiveWebSession();

}  // namespace tumbler
