// A rendered frame at a phone's 1080 x 1920 under SDL's offscreen driver: of the real game (the scene
// as the content assembles it, a few seconds into play) and of the renderer's demo scene. Each
// iteration resolves the samples and waits for the picture (a one-pixel read), so the time is the
// frame's whole cost, not the cost of queueing it. The argument is the antialiasing: 0 none, 4 for 4x
// multisampling, 1 for the FXAA post pass over a single-sampled target.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "hosts/desktop/SdlGlContext.h"
#include "platform/HeadlessAnalytics.h"
#include "platform/HeadlessAudioDevice.h"
#include "platform/InputState.h"
#include "platform/PreferenceStore.h"
#include "platform/Screen.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "render/gl/RenderTarget.h"
#include "render/gl/Renderer.h"
#include "scene/GameScene.h"
#include "scene/content/ContentLoader.h"
#include "tools/demo/DemoScene.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Stage {
    tumbler::World world{1};
    std::unique_ptr<tumbler::SdlGlContext> context;
    std::unique_ptr<tumbler::Renderer> renderer;
    tumbler::RenderTarget target;
    std::filesystem::path folder;

    ~Stage() {
        renderer.reset();
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
    bool Open(int antialiasing, std::string& error) {
        const bool postPass = antialiasing == 1;
        const int samples = postPass ? 0 : antialiasing;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        world.Logger().SetEchoToStderr(false);
        tumbler::SdlGlContext::Settings settings;
        settings.width = 64;
        settings.height = 64;
        settings.vsync = false;
        settings.samples = 0;
        context = tumbler::SdlGlContext::Open(settings, error, world.Logger());
        if (!context)
            return false;
        renderer = tumbler::Renderer::Create(world.Logger());
        if (renderer && postPass) {
            renderer->Options().antialiasing = tumbler::Antialiasing::PostPass;
            renderer->Options().postPassOnScreen = true;
        }
        if (!renderer || !target.Create(kWidth, kHeight, samples)) {
            error = "no renderer or no offscreen target";
            return false;
        }
        world.Service<tumbler::Screen>().Set(kWidth, kHeight);
        return true;
    }
    bool BuildGame(std::string& error) {
        using namespace tumbler;
        world.SetService<AudioDevice>(std::make_unique<HeadlessAudioDevice>(world));
        world.SetService<Analytics>(std::make_unique<HeadlessAnalytics>(world));
        folder = std::filesystem::temp_directory_path() / ("tumbler_bench_" + std::to_string(::getpid()));
        world.Service<Storage>().SetDataFolder(folder.string());
        world.Service<PreferenceStore>().Load();
        world.Service<PreferenceStore>().SetInt("AcceptedPrivacyPolicy", 1);
        ContentError contentError;
        auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), contentError);
        if (!content) {
            error = contentError.Message();
            return false;
        }
        if (!GameScene::Build(world, *content, error))
            return false;
        // Into play: a tap starts the game and smashes a slice; the tower then stands as in play.
        InputState& input = world.Service<InputState>();
        for (int f = 0; f < 120; ++f) {
            input.BeginFrame();
            if (f == 10)
                input.OnPointerDown({kWidth * 0.5f, kHeight * 0.6f});
            if (f == 11)
                input.OnPointerUp({kWidth * 0.5f, kHeight * 0.6f});
            world.Step(1.0f / 60.0f);
        }
        return true;
    }
    void Frame(benchmark::State& state) {
        state.PauseTiming();
        world.Step(1.0f / 60.0f);
        state.ResumeTiming();
        target.Bind();
        renderer->Render(world, kWidth, kHeight);
        target.Finish();
    }
    void Report(benchmark::State& state) const {
        const tumbler::FrameStats& s = renderer->LastFrame();
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["triangles"] = static_cast<double>(s.triangles);
        state.counters["meshes"] = s.meshesDrawn;
        state.counters["culled"] = s.meshesCulled;
        state.counters["upload_kB"] = static_cast<double>(s.uploadedBytes) / 1024.0;
        state.counters["samples"] = target.Samples();
    }
};

void BM_RenderGameFrame(benchmark::State& state) {
    Stage stage;
    std::string error;
    if (!stage.Open(static_cast<int>(state.range(0)), error) || !stage.BuildGame(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
        stage.Frame(state);
    stage.Report(state);
}
BENCHMARK(BM_RenderGameFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RenderDemoFrame(benchmark::State& state) {
    Stage stage;
    std::string error;
    if (!stage.Open(static_cast<int>(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    tumbler::DemoOptions options;
    options.slices = 30;  // the game keeps 70 units of tower below the ball, and a few slices leaving
    tumbler::BuildDemoScene(stage.world, options);
    for (int i = 0; i < 5; ++i)
        stage.world.Step(1.0f / 60.0f);
    for (auto _ : state)
        stage.Frame(state);
    stage.Report(state);
}
BENCHMARK(BM_RenderDemoFrame)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
