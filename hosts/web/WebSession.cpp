#include "hosts/web/WebSession.h"

#include <filesystem>
#include <fstream>

#include "hosts/web/EmbeddedFiles.h"
#include "hosts/web/WebHost.h"
#include "hosts/web/WebPage.h"
#include "hosts/web/WebReplays.h"
#include "platform/HeadlessAnalytics.h"
#include "platform/PreferenceStore.h"
#include "platform/Storage.h"
#include "scene/content/ContentLoader.h"

namespace tumbler {

namespace {

// The renderer reads its face from a file: the embedded copy goes to the page's memory file system.
bool WriteFont(const std::string& path, std::string& error) {
    const EmbeddedFile* font = FindEmbeddedFile("TumblerFont.ttf");
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (font == nullptr || !out) {
        error = "the page's font could not be set up";
        return false;
    }
    out.write(reinterpret_cast<const char*>(font->data), static_cast<std::streamsize>(font->size));
    return static_cast<bool>(out);
}

std::string EmbeddedText(const char* name) {
    const EmbeddedFile* f = FindEmbeddedFile(name);
    return f != nullptr ? std::string(f->Text()) : std::string();
}

}  // namespace

WebSession::WebSession(std::uint64_t seed, std::optional<Replay> replay)
    : seed_(seed), replay_(std::move(replay)), world_(seed) {}

WebSession::~WebSession() = default;

bool WebSession::Start(std::string& error) {
    world_.Logger().SetEchoToStderr(true);
    if (!WriteFont(kFontPath, error))
        return false;
    host_ = WebHost::Open(world_, kFontPath, error);
    if (!host_)
        return false;
    tumbler_page_mark("host");

    Storage& storage = world_.Service<Storage>();
    // A replay plays in a folder of its own in memory: the game it shows must not become the
    // viewer's top score, nor start from the viewer's stored choices.
    if (!storage.SetDataFolder(replay_ ? kReplayFolder : kDataFolder)) {
        error = "the page's data folder cannot be used";
        return false;
    }
    if (!replay_)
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
    if (replay_) {
        ReplayDecodeError replayError;
        if (!ReplayCodec::CheckContent(*replay_, content->fingerprint, replayError)) {
            // Too late for the seed the replay asked for: the page plays a game of its own.
            tumbler_page_replay_refused(replayError.message.c_str());
            replay_.reset();
        }
    }
    replays_ = std::make_unique<WebReplays>(*host_, world_, scene_, seed_, content->fingerprint, std::move(replay_));
    tumbler_page_mark("scene");
    return true;
}

}  // namespace tumbler
