#include "hosts/headless/HeadlessSession.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "hosts/headless/DataFolder.h"
#include "platform/HeadlessAnalytics.h"
#include "platform/HeadlessAudioDevice.h"
#include "platform/HeadlessHaptics.h"
#include "platform/HeadlessLocalClock.h"
#include "platform/HeadlessNotifications.h"
#include "platform/HeadlessSystemBrowser.h"
#include "platform/InputState.h"
#include "platform/PreferenceStore.h"
#include "platform/Storage.h"
#include "scene/content/ContentLoader.h"
#include "shell/ReplaySharing.h"

namespace tumbler {

namespace {
void InstallHeadlessServices(World& world) {
    world.SetService<AudioDevice>(std::make_unique<HeadlessAudioDevice>(world));
    world.SetService<Analytics>(std::make_unique<HeadlessAnalytics>(world));
    world.SetService<Haptics>(std::make_unique<HeadlessHaptics>(world));
    world.SetService<Notifications>(std::make_unique<HeadlessNotifications>(world));
    world.SetService<SystemBrowser>(std::make_unique<HeadlessSystemBrowser>(world));
    world.SetService<LocalClock>(std::make_unique<HeadlessLocalClock>(world));
}
}  // namespace

std::string HeadlessSession::ScratchFolder::Make() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tumbler-run-XXXXXX").string();
    if (char* made = ::mkdtemp(tmpl.data()))
        return made;
    return {};
}

HeadlessSession::ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path.empty())
        std::filesystem::remove_all(path, ec);
}

HeadlessSession::HeadlessSession(const RunnerOptions& options, InputScript script)
    : options_(options),
      world_(options.seed),
      input_(std::move(script), options.autoplay, options.seed),
      frameDelta_(static_cast<float>(1.0 / options.fps)) {
    if (options_.dataDir.empty())
        scratch_.path = ScratchFolder::Make();
}

void HeadlessSession::ExitProcess(int code) {
    World::Scope current(world_);
    if (opened_) {
        // What failed to reach the disk gets its last chance.
        world_.Service<Storage>().RetryPending();
        world_.Service<PreferenceStore>().Save();
    }
    std::fflush(nullptr);
    std::error_code ec;
    if (!scratch_.path.empty())
        std::filesystem::remove_all(scratch_.path, ec);
    std::_Exit(code);
}

// Each entry point names the session's world as the current one: the scene's set-up, a script's
// press and the keeper's bookkeeping reach the shell's static entry points, and sessions may be stepped
// in turn in one process.
bool HeadlessSession::Open(std::string& error) {
    World::Scope current(world_);
    InstallHeadlessServices(world_);
    // Watching a replay writes nothing of the player's: it plays in a folder of its own, whatever
    // --data-dir says.
    if (playback_ && scratch_.path.empty())
        scratch_.path = ScratchFolder::Make();
    const std::string& folder = options_.dataDir.empty() || playback_ ? scratch_.path : options_.dataDir;
    if (!OpenDataFolder(world_, folder, error))
        return false;
    world_.Service<PreferenceStore>().Load();
    opened_ = true;

    ContentError contentError;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), contentError);
    if (!content) {
        error = contentError.Message();
        return false;
    }
    auto scene = GameScene::Build(world_, *content, error);
    if (!scene)
        return false;
    scene_ = *scene;
    contentFingerprint_ = content->fingerprint;
    // Files only where they outlive the run: a scratch folder goes at the end, and writing (with its
    // flushes) at every game's end would only slow the soaks and the benchmarks down.
    const bool keepFiles = !playback_ && !options_.dataDir.empty();
    keeper_ = std::make_unique<ReplayKeeper>(world_, contentFingerprint_, keepFiles);
    input_.RecordPressesInto(&keeper_->Recorder());
    return true;
}

void HeadlessSession::PlayReplay(Replay replay) {
    playback_.emplace(std::move(replay));
}

bool HeadlessSession::Press(std::string_view name) {
    World::Scope current(world_);
    if (keeper_)
        keeper_->Recorder().RecordPress(name);
    return ScriptedInput::Press(world_, scene_, name);
}

void HeadlessSession::StepFrame() {
    ApplyInput();
    StepWorld();
}

void HeadlessSession::ApplyInput() {
    World::Scope current(world_);
    InputState& input = world_.Service<InputState>();
    input.BeginFrame();
    if (playback_)
        playback_->Apply(world_, scene_);
    else
        input_.Apply(static_cast<double>(frames_) / options_.fps, world_, scene_);
    if (keeper_)
        keeper_->Recorder().CaptureInput(input);
}

void HeadlessSession::StepWorld() {
    StepWorldBy(playback_ ? playback_->NextStep() : frameDelta_);
}

void HeadlessSession::StepWorldBy(float delta) {
    World::Scope current(world_);
    world_.Step(delta);
    ++frames_;
    if (keeper_)
        keeper_->AfterStep(delta, *scene_.game);
    // "Share replay" with no one to share with: the link goes to the log.
    if (world_.Service<ReplaySharing>().TakeRequest() && keeper_) {
        if (auto replay = keeper_->Current(*scene_.game))
            world_.Logger().Write("Replay: " + ReplayCodec::ToLink(*replay, kDefaultReplayPage));
    }
}

}  // namespace tumbler
