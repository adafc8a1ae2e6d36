#include "DesktopMain.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "DesktopReplays.h"
#include "game/UiControlBinding.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/headless/DataFolder.h"
#include "hosts/headless/ReplayArgument.h"
#include "hosts/headless/ScriptedInput.h"
#include "hosts/headless/StopSignals.h"
#include "platform/HeadlessAnalytics.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "scene/GameScene.h"
#include "scene/content/ContentLoader.h"
#include "tools/demo/DemoScene.h"

namespace tumbler {

namespace {

// $XDG_DATA_HOME/tumbler, or ~/.local/share/tumbler as the XDG base directory rules say. With
// neither there is no folder of this user's to take: a shared one such as /tmp/tumbler could be
// made first by another user, who would then read and plant the player's files. Empty then, with
// the message.
std::string DefaultDataFolder(std::string& error) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return (std::filesystem::path(xdg) / "tumbler").string();
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return (std::filesystem::path(home) / ".local" / "share" / "tumbler").string();
    }
    error =
        "no data folder: neither XDG_DATA_HOME nor HOME names a folder; say where the save file goes "
        "with --data-dir DIR";
    return {};
}

struct Extra {
    bool demo = false;
    DemoOptions demoOptions;
    std::string dataDir;
    std::uint64_t seed = 0;
    std::string inputFile;  // the headless runner's input script, played into the window
    bool autoplay = false;
    std::string theme;   // the only slice theme the games take (a name or a 0-based index)
    std::string scheme;  // the colour scheme of the first zone; the others follow in their order
    std::string replay;  // a replay link or file to watch instead of playing
};

bool ParseExtra(const std::vector<std::string>& rest, Extra& extra, std::string& error) {
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        bool hasValue = i + 1 < rest.size();
        // An empty name (an unset shell variable) would quietly mean the default instead: the
        // player's own data folder, no script, any theme.
        const bool takesName =
            a == "--data-dir" || a == "--input" || a == "--replay" || a == "--theme" || a == "--scheme";
        if (takesName && hasValue && rest[i + 1].empty()) {
            error = a + ": expected a name, found \"\"";
            return false;
        }
        try {
            if (a == "--demo") {
                extra.demo = true;
            } else if (a == "--data-dir" && hasValue) {
                extra.dataDir = rest[++i];
            } else if (a == "--seed" && hasValue) {
                extra.seed = std::stoull(rest[++i]);
            } else if (a == "--input" && hasValue) {
                extra.inputFile = rest[++i];
            } else if (a == "--replay" && hasValue) {
                extra.replay = rest[++i];
            } else if (a == "--autoplay") {
                extra.autoplay = true;
            } else if (a == "--theme" && hasValue) {
                extra.theme = rest[++i];
            } else if (a == "--scheme" && hasValue) {
                extra.scheme = rest[++i];
                if (std::all_of(extra.scheme.begin(), extra.scheme.end(),
                                [](char c) { return c >= '0' && c <= '9'; }))
                    extra.demoOptions.scheme = std::stoi(extra.scheme);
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

// The entry of `list` that `key` names, by its name or its 0-based index; -1 when none.
template <typename Named>
int FindNamed(const std::vector<Named>& list, const std::string& key) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == key || std::to_string(i) == key)
            return static_cast<int>(i);
    }
    return -1;
}

// A look chosen on the command line, for screenshots and for trying out content: one slice theme for
// every game, and the zones' colour schemes starting from a chosen one.
bool ApplyLookChoices(Content& content, const Extra& extra, std::string& error) {
    if (!extra.theme.empty()) {
        int i = FindNamed(content.themes, extra.theme);
        if (i < 0) {
            error = "no slice theme \"" + extra.theme + "\" in the content";
            return false;
        }
        content.themes = {content.themes[static_cast<std::size_t>(i)]};
    }
    if (!extra.scheme.empty()) {
        int i = FindNamed(content.schemes, extra.scheme);
        if (i < 0) {
            error = "no colour scheme \"" + extra.scheme + "\" in the content";
            return false;
        }
        std::rotate(content.schemes.begin(), content.schemes.begin() + i, content.schemes.end());
    }
    return true;
}

std::optional<InputScript> ReadInputScript(const std::string& path, std::string& error) {
    std::string text;
    if (!InputScript::ReadFile(path, text, error))
        return std::nullopt;
    ScriptError scriptError;
    auto script = InputScript::Parse(text, scriptError);
    if (!script)
        error = path + ":" + std::to_string(scriptError.line) + ": " + scriptError.message;
    return script;
}

// The content with the look chosen on the command line, read before any window or sound device
// opens: a theme that is not there stops the start without flashing a window.
std::optional<Content> LoadContent(const Extra& extra, std::uint32_t& fingerprint, std::string& error) {
    ContentError contentError;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), contentError);
    if (!content) {
        error = contentError.Message();
        return std::nullopt;
    }
    if (!ApplyLookChoices(*content, extra, error))
        return std::nullopt;
    // A look chosen on the command line is other content for a replay: it would not play the same.
    fingerprint = content->fingerprint ^ (extra.theme.empty() && extra.scheme.empty() ? 0u : 0x9E3779B9u);
    return content;
}

// The game as its scene assembles it, in the world the host has already furnished.
std::optional<GameScene> BuildGame(World& world, const std::string& folder, const Content& content,
                                   std::string& error) {
    if (!OpenDataFolder(world, folder, error))
        return std::nullopt;
    world.Service<PreferenceStore>().Load();
    world.SetService<Analytics>(std::make_unique<HeadlessAnalytics>(world));
    return GameScene::Build(world, content, error);
}

struct ScratchDataFolder {
    std::string path;
    void Make() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tumbler-replay-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ScratchDataFolder() = default;
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
    ~ScratchDataFolder() {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

// A window that loses focus pauses the game the way its pause button does; coming back leaves it on
// the pause menu, for the player to resume, as a phone does. Outside play there is nothing to pause.
void PauseOnFocusLoss(DesktopHost& host, SceneNode* uiRoot, DesktopReplays::Press press) {
    host.SetFocusHandler([uiRoot, press = std::move(press)](bool focused) {
        if (focused || uiRoot == nullptr)
            return;
        SceneNode* button = uiRoot->FindDescendant("ButtonPause");
        if (button != nullptr && button->ActiveInHierarchy())
            press("ButtonPause");
    });
}

}  // namespace

int RunDesktop(const std::vector<std::string>& args) {
    // SIGHUP (a closed terminal) as well as SIGTERM and SIGINT closes the window the ordinary way.
    // Installed before SDL starts, which then leaves these signals to us.
    StopSignals stopSignals;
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
    std::optional<InputScript> script;
    if (!extra.inputFile.empty()) {
        script = ReadInputScript(extra.inputFile, error);
        if (!script) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 2;
        }
    }
    std::optional<Replay> replay;
    if (!extra.replay.empty()) {
        if (script || extra.autoplay || extra.seed != 0) {
            std::fprintf(
                stderr,
                "tumbler: --replay takes no --input, --autoplay or --seed: the replay decides the run\n");
            return 2;
        }
        replay = LoadReplayArgument(extra.replay, error);
        if (!replay) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 2;
        }
    }
    // A replay plays from a fresh folder, whatever --data-dir says: the game it shows must not become
    // the viewer's top score, nor start from the viewer's stored choices, and watching writes none
    // of the player's files.
    ScratchDataFolder scratch;
    if (replay) {
        scratch.Make();
        extra.dataDir = scratch.path;
    }
    // Before the window: a start that cannot keep the player's files stops without flashing one.
    std::string folder = extra.dataDir;
    if (!extra.demo && folder.empty()) {
        folder = DefaultDataFolder(error);
        if (folder.empty()) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 3;
        }
    }
    std::optional<Content> content;
    std::uint32_t fingerprint = 0;
    if (!extra.demo) {
        content = LoadContent(extra, fingerprint, error);
        if (!content) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 3;
        }
    }
    const std::uint64_t seed = replay ? replay->gameSeed : extra.seed != 0 ? extra.seed : 1;
    World world(seed);
    // The host first: the scene's audio sources must find the sound device when they are made.
    auto host = DesktopHost::Open(world, options, error);
    if (!host) {
        std::fprintf(stderr,
                     "tumbler: cannot open a window: %s\n"
                     "tumbler: run `tumbler --headless` to play without a display.\n",
                     error.c_str());
        return 1;
    }
    host->SetStopRequest([] { return StopSignals::Received() != 0; });
    if (extra.demo) {
        BuildDemoScene(world, extra.demoOptions);
    } else {
        auto scene = BuildGame(world, folder, *content, error);
        if (!scene) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 3;
        }
        if (replay) {
            ReplayDecodeError contentError;
            if (!ReplayCodec::CheckContent(*replay, fingerprint, contentError)) {
                std::fprintf(stderr, "tumbler: %s\n", contentError.message.c_str());
                return 2;
            }
            DesktopReplays::Play(*host, world, *scene, std::move(*replay));
            return host->Run();
        }
        std::shared_ptr<ScriptedInput> input;
        if (script || extra.autoplay) {
            input = std::make_shared<ScriptedInput>(script ? std::move(*script) : InputScript{},
                                                    extra.autoplay, seed);
        }
        PauseOnFocusLoss(*host, scene->uiRoot,
                         DesktopReplays::Record(*host, world, *scene, seed, fingerprint, input,
                                                options.fixedFrameRate.has_value()));
    }
    return host->Run();
}

}  // namespace tumbler
