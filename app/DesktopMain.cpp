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
#include "hosts/options/CommandLine.h"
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

// The renderer's demo scene as the command line frames it. Its colour schemes have no names: a
// 0-based number picks one.
bool ChooseDemoOptions(const CommandLine& line, DemoOptions& demo, std::string& error) {
    demo.rigPitch = line.demoPitch.value_or(demo.rigPitch);
    demo.rigPosition.z = line.demoRigZ.value_or(demo.rigPosition.z);
    demo.fieldOfView = line.demoFieldOfView.value_or(demo.fieldOfView);
    if (line.scheme.empty())
        return true;
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < DemoSchemes().size(); ++i)
        numbers.push_back(std::to_string(i));
    const int i = FindByName(numbers, line.scheme);
    if (i < 0) {
        error = "no colour scheme \"" + line.scheme + "\" in the demo (its schemes: 0 to " +
                std::to_string(numbers.size() - 1) + ")";
        return false;
    }
    demo.scheme = i;
    return true;
}

template <typename Named>
std::vector<std::string> NamesOf(const std::vector<Named>& list) {
    std::vector<std::string> names;
    names.reserve(list.size());
    for (const Named& entry : list)
        names.push_back(entry.name);
    return names;
}

// A look chosen on the command line, for screenshots and for trying out content: one slice theme for
// every game, and the zones' colour schemes starting from a chosen one.
bool ApplyLookChoices(Content& content, const CommandLine& line, std::string& error) {
    if (!line.theme.empty()) {
        auto i = ChooseByName(NamesOf(content.themes), line.theme, "slice theme", "themes", error);
        if (!i)
            return false;
        content.themes = {content.themes[static_cast<std::size_t>(*i)]};
    }
    if (!line.scheme.empty()) {
        auto i = ChooseByName(NamesOf(content.schemes), line.scheme, "colour scheme", "schemes", error);
        if (!i)
            return false;
        std::rotate(content.schemes.begin(), content.schemes.begin() + *i, content.schemes.end());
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
std::optional<Content> LoadContent(const CommandLine& line, std::uint32_t& fingerprint, std::string& error) {
    ContentError contentError;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), contentError);
    if (!content) {
        error = contentError.Message();
        return std::nullopt;
    }
    if (!ApplyLookChoices(*content, line, error))
        return std::nullopt;
    // A look chosen on the command line is other content for a replay: it would not play the same.
    fingerprint = content->fingerprint ^ (line.theme.empty() && line.scheme.empty() ? 0u : 0x9E3779B9u);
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
    std::string error;
    const auto line = CommandLine::Parse(args, FrontEnd::Window, error);
    if (!line) {
        std::fprintf(stderr, "tumbler: %s\n%s\n", error.c_str(),
                     std::string(CommandLine::ShortUsage(FrontEnd::Window)).c_str());
        return 2;
    }
    if (line->help || line->version) {
        const std::string text =
            line->help ? CommandLine::Usage() : std::string(CommandLine::VersionLine()) + "\n";
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    const DesktopOptions options = DesktopOptions::From(*line);
    DemoOptions demoOptions;
    if (line->demo && !ChooseDemoOptions(*line, demoOptions, error)) {
        std::fprintf(stderr, "tumbler: %s\n", error.c_str());
        return 2;
    }
    std::optional<InputScript> script;
    if (!line->inputFile.empty()) {
        script = ReadInputScript(line->inputFile, error);
        if (!script) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 2;
        }
    }
    std::optional<Replay> replay;
    if (!line->replay.empty()) {
        replay = LoadReplayArgument(line->replay, error);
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
        if (scratch.path.empty()) {
            std::fprintf(stderr, "tumbler: cannot make a scratch folder to watch the replay in\n");
            return 3;
        }
    }
    // Before the window: a start that cannot keep the player's files stops without flashing one.
    std::string folder = replay ? scratch.path : line->dataDir;
    if (!line->demo && folder.empty()) {
        folder = DefaultDataFolder(error);
        if (folder.empty()) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 3;
        }
    }
    std::optional<Content> content;
    std::uint32_t fingerprint = 0;
    if (!line->demo) {
        content = LoadContent(*line, fingerprint, error);
        if (!content) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 3;
        }
    }
    const std::uint64_t seed = replay ? replay->gameSeed : line->seed.value_or(1);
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
    if (line->demo) {
        BuildDemoScene(world, demoOptions);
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
        if (script || line->autoplay) {
            input = std::make_shared<ScriptedInput>(script ? std::move(*script) : InputScript{},
                                                    line->autoplay, seed);
        }
        PauseOnFocusLoss(*host, scene->uiRoot,
                         DesktopReplays::Record(*host, world, *scene, seed, fingerprint, input,
                                                options.fixedFrameRate.has_value()));
    }
    return host->Run();
}

}  // namespace tumbler
