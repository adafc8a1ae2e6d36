#include "DesktopMain.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "game/UiControlBinding.h"
#include "hosts/desktop/DesktopHost.h"
#include "platform/HeadlessAnalytics.h"
#include "platform/PreferenceStore.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "render/demo/DemoScene.h"
#include "scene/GameScene.h"
#include "scene/content/ContentLoader.h"

namespace tumbler {

namespace {

// $XDG_DATA_HOME/tumbler, or ~/.local/share/tumbler as the base directory specification says.
std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return (std::filesystem::path(xdg) / "tumbler").string();
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return (std::filesystem::path(home) / ".local" / "share" / "tumbler").string();
    }
    return (std::filesystem::temp_directory_path() / "tumbler").string();
}

struct Extra {
    bool demo = false;
    DemoOptions demoOptions;
    std::string dataDir;
    std::uint64_t seed = 0;
};

bool ParseExtra(const std::vector<std::string>& rest, Extra& extra, std::string& error) {
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        bool hasValue = i + 1 < rest.size();
        try {
            if (a == "--demo") {
                extra.demo = true;
            } else if (a == "--data-dir" && hasValue) {
                extra.dataDir = rest[++i];
            } else if (a == "--seed" && hasValue) {
                extra.seed = std::stoull(rest[++i]);
            } else if (a == "--scheme" && hasValue) {
                extra.demoOptions.scheme = std::stoi(rest[++i]);
            } else if (a == "--pitch" && hasValue) {
                extra.demoOptions.rigPitch = std::stof(rest[++i]);
            } else if (a == "--rig-z" && hasValue) {
                extra.demoOptions.rigPosition.z = std::stof(rest[++i]);
            } else if (a == "--fov" && hasValue) {
                extra.demoOptions.fieldOfView = std::stof(rest[++i]);
            } else {
                error = "unknown argument '" + a + "'";
                return false;
            }
        } catch (const std::exception&) {
            error = "bad value for " + a;
            return false;
        }
    }
    return true;
}

// The game as its scene assembles it, in the world the host has already furnished.
std::optional<GameScene> BuildGame(World& world, const Extra& extra, std::string& error) {
    std::string folder = extra.dataDir.empty() ? DefaultDataFolder() : extra.dataDir;
    if (!world.Service<Storage>().SetDataFolder(folder)) {
        error = "cannot use the data folder \"" + folder + "\"";
        return std::nullopt;
    }
    world.Service<PreferenceStore>().Load();
    world.SetService<Analytics>(std::make_unique<HeadlessAnalytics>(world));
    ContentError contentError;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), contentError);
    if (!content) {
        error = contentError.Message();
        return std::nullopt;
    }
    return GameScene::Build(world, *content, error);
}

// A window that loses focus pauses the game the way its pause button does; coming back leaves it on
// the pause menu, for the player to resume, as a phone does. Outside play there is nothing to pause.
void PauseOnFocusLoss(DesktopHost& host, SceneNode* uiRoot) {
    host.SetFocusHandler([uiRoot](bool focused) {
        if (focused || uiRoot == nullptr)
            return;
        SceneNode* button = uiRoot->FindDescendant("ButtonPause");
        if (button != nullptr && button->ActiveInHierarchy())
            UiControlBinding::Press(*uiRoot, "ButtonPause");
    });
}

}  // namespace

int RunDesktop(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    std::string error;
    DesktopOptions options = DesktopOptions::Parse(args, rest, error);
    Extra extra;
    if (error.empty())
        ParseExtra(rest, extra, error);
    if (!error.empty()) {
        std::fprintf(stderr, "tumbler: %s\n", error.c_str());
        return 2;
    }
    World world(extra.seed != 0 ? extra.seed : 1);
    // The host first: the scene's audio sources must find the sound device when they are made.
    auto host = DesktopHost::Open(world, options, error);
    if (!host) {
        std::fprintf(stderr,
                     "tumbler: cannot open a window: %s\n"
                     "tumbler: run `tumbler --headless` to play without a display.\n",
                     error.c_str());
        return 1;
    }
    if (extra.demo) {
        BuildDemoScene(world, extra.demoOptions);
    } else {
        auto scene = BuildGame(world, extra, error);
        if (!scene) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 3;
        }
        PauseOnFocusLoss(*host, scene->uiRoot);
    }
    return host->Run();
}

}  // namespace tumbler
