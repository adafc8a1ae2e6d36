#include "hosts/headless/HeadlessRunner.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "game/Tumbler.h"
#include "game/UiControlBinding.h"
#include "hosts/headless/Autoplayer.h"
#include "hosts/headless/GameProbe.h"
#include "hosts/headless/InputScript.h"
#include "hosts/headless/RunnerOptions.h"
#include "platform/FrameEvents.h"
#include "platform/HeadlessAnalytics.h"
#include "platform/HeadlessAudioDevice.h"
#include "platform/HeadlessHaptics.h"
#include "platform/HeadlessLocalClock.h"
#include "platform/HeadlessNotifications.h"
#include "platform/HeadlessSystemBrowser.h"
#include "platform/InputState.h"
#include "platform/PreferenceStore.h"
#include "platform/Screen.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "scene/GameScene.h"
#include "scene/content/ContentLoader.h"

namespace tumbler {

namespace {

// A fresh folder for a run that was given none; removed at the end.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tumbler-run-XXXXXX").string();
        if (char* made = ::mkdtemp(tmpl.data())) path = made;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

void InstallHeadlessServices(World& world) {
    world.SetService<AudioDevice>(std::make_unique<HeadlessAudioDevice>(world));
    world.SetService<Analytics>(std::make_unique<HeadlessAnalytics>(world));
    world.SetService<Haptics>(std::make_unique<HeadlessHaptics>(world));
    world.SetService<Notifications>(std::make_unique<HeadlessNotifications>(world));
    world.SetService<SystemBrowser>(std::make_unique<HeadlessSystemBrowser>(world));
    world.SetService<LocalClock>(std::make_unique<HeadlessLocalClock>(world));
}

struct EndedGame {
    int points = 0;
    bool continued = false;
    float playTime = 0.0f;
};

class Run {
public:
    Run(const RunnerOptions& o, InputScript script)
        : options_(o), script_(std::move(script)), world_(o.seed), autoplayer_(o.seed) {}

    int Execute() {
        world_.Logger().SetEchoToStderr(true);
        InstallHeadlessServices(world_);
        ScratchFolder scratch;
        std::string folder = options_.dataDir.empty() ? scratch.path : options_.dataDir;
        if (!world_.Service<Storage>().SetDataFolder(folder)) {
            std::fprintf(stderr, "tumbler: cannot use the data folder \"%s\"\n", folder.c_str());
            return 3;
        }
        world_.Service<PreferenceStore>().Load();

        ContentError contentError;
        auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), contentError);
        if (!content) {
            std::fprintf(stderr, "tumbler: %s\n", contentError.Message().c_str());
            return 3;
        }
        std::string error;
        auto scene = GameScene::Build(world_, *content, error);
        if (!scene) {
            std::fprintf(stderr, "tumbler: %s\n", error.c_str());
            return 3;
        }
        scene_ = *scene;
        if (!OpenTrace()) return 3;
        Loop();
        PrintSummary();
        return 0;
    }

private:
    bool OpenTrace() {
        if (options_.traceFile.empty()) return true;
        trace_.open(options_.traceFile, std::ios::binary | std::ios::trunc);
        if (!trace_) {
            std::fprintf(stderr, "tumbler: cannot write the trace file \"%s\"\n", options_.traceFile.c_str());
            return false;
        }
        return true;
    }

    Vec2 Centre() const {
        const Screen& s = const_cast<World&>(world_).Service<Screen>();
        return {static_cast<float>(s.Width()) * 0.5f, static_cast<float>(s.Height()) * 0.5f};
    }

    void Press(const std::string& name) {
        // A click on the named control, through the same entry points its binding uses.
        if (scene_.uiRoot != nullptr && UiControlBinding::Press(*scene_.uiRoot, name)) return;
        if (scene_.gameUi != nullptr && UiControlBinding::Press(*scene_.gameUi, name)) return;
        world_.Logger().Write("Input script: no live control named \"" + name + "\"");
    }

    void ApplyScript(double now, InputState& input) {
        while (next_ < script_.actions.size() && script_.actions[next_].time <= now + 1e-9) {
            const ScriptAction& a = script_.actions[next_++];
            switch (a.kind) {
                case ScriptAction::Kind::Down: input.OnPointerDown(Centre()); break;
                case ScriptAction::Kind::Up: input.OnPointerUp(Centre()); break;
                case ScriptAction::Kind::Tap:
                    input.OnPointerDown(Centre());
                    releaseNextFrame_ = true;
                    break;
                case ScriptAction::Kind::Button:
                case ScriptAction::Kind::Toggle: Press(a.arg); break;
                case ScriptAction::Kind::Key: input.OnKeyDown(a.arg); break;
            }
        }
    }

    void ApplyAutoplay(InputState& input) {
        Autoplayer::Decision d = autoplayer_.Decide(world_, scene_);
        if (d.takeContinue) Press("ReviveButton");
        if (d.hold && !input.PointerIsDown()) input.OnPointerDown(Centre());
        if (!d.hold && input.PointerIsDown()) input.OnPointerUp(Centre());
    }

    void Loop() {
        const float dt = static_cast<float>(1.0 / options_.fps);
        const std::int64_t budget = options_.FrameBudget();
        InputState& input = world_.Service<InputState>();
        FrameEvents& events = world_.Service<FrameEvents>();
        std::string line;
        for (std::int64_t f = 0; f < budget; ++f) {
            input.BeginFrame();
            if (releaseNextFrame_) {
                input.OnPointerUp(Centre());
                releaseNextFrame_ = false;
            }
            ApplyScript(static_cast<double>(f) / options_.fps, input);
            if (options_.autoplay) ApplyAutoplay(input);
            world_.Step(dt);
            ++frames_;
            FrameState state = FrameState::Read(world_, scene_);
            Track(state);
            if (trace_.is_open()) {
                line.clear();
                state.AppendJson(line);
                line += '\n';
                trace_.write(line.data(), static_cast<std::streamsize>(line.size()));
            }
            events.Clear();
            if (options_.games > 0 && static_cast<int>(ended_.size()) >= options_.games) break;
        }
    }

    // A game ends when the end-of-game sequence starts: a failure with no continue left, or a decline.
    void Track(const FrameState& s) {
        for (const char* e : *s.events) {
            std::string_view name = e;
            if (name == "StartNewGame") continued_ = false;
            if (name == "Continue") continued_ = true;
            if ((name == "GameOver(true)" || name == "GameOver(false)") && !s.revive) {
                ended_.push_back({s.points, continued_, scene_.game->GameTimer()});
            }
        }
    }

    void PrintSummary() {
        std::ostringstream out;
        out << "{\"seed\":" << options_.seed << ",\"frames\":" << frames_;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3f", world_.Clock().RealtimeSinceStartup());
        out << ",\"seconds\":" << buf << ",\"games\":[";
        for (std::size_t i = 0; i < ended_.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(ended_[i].playTime));
            out << (i ? "," : "") << "{\"points\":" << ended_[i].points
                << ",\"continued\":" << (ended_[i].continued ? "true" : "false") << ",\"playTime\":" << buf << "}";
        }
        out << "],\"topScore\":" << world_.Service<PreferenceStore>().GetInt("TopScore", 0) << "}\n";
        std::fputs(out.str().c_str(), stdout);
        std::fflush(stdout);
    }

    RunnerOptions options_;
    InputScript script_;
    World world_;
    GameScene scene_;
    Autoplayer autoplayer_;
    std::ofstream trace_;
    std::size_t next_ = 0;
    bool releaseNextFrame_ = false;
    bool continued_ = false;
    std::int64_t frames_ = 0;
    std::vector<EndedGame> ended_;
};

}  // namespace

int RunHeadless(const std::vector<std::string>& args) {
    std::string error;
    auto options = RunnerOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "tumbler --headless: %s\n%s\n", error.c_str(), RunnerOptions::Usage());
        return 2;
    }
    InputScript script;
    if (!options->inputFile.empty()) {
        std::ifstream in(options->inputFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "tumbler --headless: cannot read the input script \"%s\"\n",
                         options->inputFile.c_str());
            return 2;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        ScriptError scriptError;
        auto parsed = InputScript::Parse(ss.str(), scriptError);
        if (!parsed) {
            std::fprintf(stderr, "%s:%d: %s\n", options->inputFile.c_str(), scriptError.line,
                         scriptError.message.c_str());
            return 2;
        }
        script = std::move(*parsed);
    }
    Run run(*options, std::move(script));
    return run.Execute();
}

}  // namespace tumbler
