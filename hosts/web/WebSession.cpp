#include "hosts/web/WebSession.h"

#include "game/UiControlBinding.h"
#include "hosts/web/EmbeddedFiles.h"
#include "hosts/web/WebHost.h"
#include "hosts/web/WebLogLevel.h"
#include "hosts/web/WebPage.h"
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

WebSession::WebSession(std::uint64_t seed) : world_(seed) {}

WebSession::~WebSession() = default;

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

bool WebSession::StartGame(std::string& error) {
    Storage& storage = world_.Service<Storage>();
    if (!storage.SetDataFolder(kDataFolder)) {
        error = "the page's data folder cannot be used";
        return false;
    }
    storage.SetAfterWriteHook([](const std::string&) { tumbler_page_sync_data(); });
    world_.Service<PreferenceStore>().Load();
    world_.SetService<Analytics>(std::make_unique<HeadlessAnalytics>(world_));

    ContentError contentError;
    auto content =
        ContentLoader::LoadTexts(EmbeddedText("content/themes.json"), EmbeddedText("content/schemes.json"),
                                 EmbeddedText("content/tuning.json"), contentError);
    if (!content) {
        error = contentError.Message();
        return false;
    }
    auto scene = GameScene::Build(world_, *content, error);
    if (!scene)
        return false;
    scene_ = *scene;
    // Hidden or out of focus, the game pauses the way its pause button does; back, the player
    // resumes from the pause menu. Outside play there is nothing to pause.
    SceneNode* uiRoot = scene_.uiRoot;
    host_->SetPauseHandler([uiRoot] {
        if (uiRoot == nullptr)
            return;
        SceneNode* button = uiRoot->FindDescendant("ButtonPause");
        if (button != nullptr && button->ActiveInHierarchy())
            UiControlBinding::Press(*uiRoot, "ButtonPause");
    });
    tumbler_page_mark("scene");
    return true;
}

}  // namespace tumbler
