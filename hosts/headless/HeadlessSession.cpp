#include "hosts/headless/HeadlessSession.h"

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "game/UiControlBinding.h"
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
#include "scene/content/ContentLoader.h"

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
    if (char* made = ::mkdtemp(tmpl.data())) return made;
    return {};
}

HeadlessSession::ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

HeadlessSession::HeadlessSession(const RunnerOptions& options, InputScript script)
    : options_(options),
      script_(std::move(script)),
      world_(options.seed),
      autoplayer_(options.seed),
      frameDelta_(static_cast<float>(1.0 / options.fps)) {
    if (options_.dataDir.empty()) scratch_.path = ScratchFolder::Make();
}

bool HeadlessSession::Open(std::string& error) {
    InstallHeadlessServices(world_);
    const std::string& folder = options_.dataDir.empty() ? scratch_.path : options_.dataDir;
    if (folder.empty() || !world_.Service<Storage>().SetDataFolder(folder)) {
        error = "cannot use the data folder \"" + folder + "\"";
        return false;
    }
    world_.Service<PreferenceStore>().Load();

    ContentError contentError;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), contentError);
    if (!content) {
        error = contentError.Message();
        return false;
    }
    auto scene = GameScene::Build(world_, *content, error);
    if (!scene) return false;
    scene_ = *scene;
    return true;
}

Vec2 HeadlessSession::Centre() {
    const Screen& s = world_.Service<Screen>();
    return {static_cast<float>(s.Width()) * 0.5f, static_cast<float>(s.Height()) * 0.5f};
}

bool HeadlessSession::Press(std::string_view name) {
    // Through the same entry points the control's binding uses.
    if (scene_.uiRoot != nullptr && UiControlBinding::Press(*scene_.uiRoot, name)) return true;
    if (scene_.gameUi != nullptr && UiControlBinding::Press(*scene_.gameUi, name)) return true;
    world_.Logger().Write("Input script: no live control named \"" + std::string(name) + "\"");
    return false;
}

void HeadlessSession::ApplyScript(double now, InputState& input) {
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

void HeadlessSession::ApplyAutoplay(InputState& input) {
    Autoplayer::Decision d = autoplayer_.Decide(world_, scene_);
    if (d.takeContinue) Press("ReviveButton");
    if (d.hold && !input.PointerIsDown()) input.OnPointerDown(Centre());
    if (!d.hold && input.PointerIsDown()) input.OnPointerUp(Centre());
}

void HeadlessSession::StepFrame() {
    InputState& input = world_.Service<InputState>();
    input.BeginFrame();
    if (releaseNextFrame_) {
        input.OnPointerUp(Centre());
        releaseNextFrame_ = false;
    }
    ApplyScript(static_cast<double>(frames_) / options_.fps, input);
    if (options_.autoplay) ApplyAutoplay(input);
    world_.Step(frameDelta_);
    ++frames_;
}

}  // namespace tumbler
