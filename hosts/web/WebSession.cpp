#include "hosts/web/WebSession.h"

#include <emscripten/emscripten.h>

#include "hosts/web/EmbeddedFiles.h"
#include "hosts/web/WebHost.h"
#include "hosts/web/WebLogLevel.h"
#include "hosts/web/WebPage.h"
#include "hosts/web/WebReplays.h"
#include "platform/HeadlessAnalytics.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/SceneNode.h"
#include "platform/Storage.h"
#include "scene/content/ContentLoader.h"

namespace tumbler {

namespace {

std::string EmbeddedText(const char* name) {
    const EmbeddedFile* f = FindEmbeddedFile(name);
    return f != nullptr ? std::string(f->Text()) : std::string();
}

}  // namespace

WebSession::WebSession(std::uint64_t seed, std::optional<Replay> replay)
    : seed_(seed), replay_(std::move(replay)), world_(seed) {}

WebSession::~WebSession() {
    // The page's syncs must not reach a storage that is gone.
    tumbler_page_use_locked_writes(nullptr);
}

bool WebSession::StartHost(std::string& error) {
    // The log goes to the console at each line's level, not all of it as warnings through stderr.
    world_.Logger().SetEchoToStderr(false);
    world_.Logger().AddSink([](std::string_view line) {
        std::string text(line);
        tumbler_page_log(static_cast<int>(LevelOfLogLine(line)), text.c_str());
    });
    host_ = WebHost::Open(world_, error);
    if (!host_)
        return false;
    tumbler_page_mark("host");
    return true;
}

bool WebSession::AssembleScene(std::string& error) {
    Storage& storage = world_.Service<Storage>();
    // A replay plays in a folder of its own in memory: the game it shows must not become the
    // viewer's top score, nor start from the viewer's stored choices.
    if (!storage.SetDataFolder(replay_ ? kReplayFolder : kDataFolder)) {
        error = "the page's data folder cannot be used";
        return false;
    }
    if (!replay_) {
        storage.SetAfterWriteHook([](const std::string&) { tumbler_page_sync_data(); });
        // Another tab of the page may write the same IndexedDB: the stores' writes then wait for a
        // sync that holds the page's lock and has read IndexedDB in first.
        if (tumbler_page_use_locked_writes(&storage) != 0)
            storage.SetDeferHook([] { tumbler_page_sync_data(); });
    }
    world_.Service<PreferenceStore>().Load();
    world_.SetService<Analytics>(std::make_unique<HeadlessAnalytics>(world_));

    ContentError contentError;
    content_ =
        ContentLoader::LoadTexts(EmbeddedText("content/themes.json"), EmbeddedText("content/schemes.json"),
                                 EmbeddedText("content/tuning.json"), contentError);
    if (!content_) {
        error = contentError.Message();
        return false;
    }
    assembly_ = GameScene::Assemble(world_, *content_, error);
    return assembly_ != nullptr;
}

bool WebSession::StartGame(std::string& error) {
    std::optional<Content> content = std::move(content_);
    std::shared_ptr<GameScene::Assembly> assembly = std::move(assembly_);
    content_.reset();
    if (!content || !assembly) {
        error = "the scene was not assembled before the game was started";
        return false;
    }
    auto scene = GameScene::Start(world_, *content, *assembly, error);
    if (!scene)
        return false;
    scene_ = *scene;
    // Hidden or out of focus, the game pauses the way its pause button does; back, the player
    // resumes from the pause menu. Outside play there is nothing to pause.
    SceneNode* uiRoot = scene_.uiRoot;
    host_->SetPauseHandler([this, uiRoot] {
        if (uiRoot == nullptr || replays_ == nullptr)
            return;
        SceneNode* button = uiRoot->FindDescendant("ButtonPause");
        if (button != nullptr && button->ActiveInHierarchy())
            replays_->PagePress("ButtonPause");
    });
    if (replay_) {
        ReplayDecodeError replayError;
        if (!ReplayCodec::CheckContent(*replay_, content->fingerprint, replayError)) {
            // Too late for the seed the replay asked for: the page plays a game of its own.
            tumbler_page_replay_refused(replayError.message.c_str());
            replay_.reset();
        }
    }
    replays_ =
        std::make_unique<WebReplays>(*host_, world_, scene_, seed_, content->fingerprint, std::move(replay_));
    tumbler_page_mark("scene");
    return true;
}

}  // namespace tumbler

extern "C" EMSCRIPTEN_KEEPALIVE void tumbler_page_run_writes(void* storage) {
    if (storage != nullptr)
        static_cast<tumbler::Storage*>(storage)->RunDeferredWrites();
}
