// The start screen's line about storage: shown while progress cannot be saved and the start prompt
// shows, saying why; gone once writes work again; quiet (and allocation-free) in the frames between.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/ui/TextLabel.h"
#include "shell/StorageNotice.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

// Members are initialised in declaration order before the constructor's body: log and prompt both
// need world, so world must stay first. Destruction runs the other way, so the capture leaves the
// logger while the world still exists.
struct NoticeWorld {
    explicit NoticeWorld(const std::string& folder) : log(world.Logger()) {
        world.Service<Storage>().SetDataFolder(folder);
        SceneNode& noticeNode = world.CreateNode("StorageNotice");
        SceneNode& lineNode = world.CreateNode("StorageNoticeLine", &noticeNode);
        line = &lineNode.AddComponent<TextLabel>();
        // The line starts hidden, so a later true from Shown comes from the notice.
        lineNode.SetActive(false);
        notice = &noticeNode.AddComponent<StorageNotice>();
        notice->Text = line;
        notice->ShownWith = &prompt;
        world.Step(0.02f);
    }
    bool Shown() const { return line->Node().ActiveSelf(); }

    World world;
    test::LogCapture log;
    SceneNode& prompt = world.CreateNode("TapToPlay");
    TextLabel* line = nullptr;
    StorageNotice* notice = nullptr;
};

TEST(StorageNotice, ShowsWhyProgressCannotBeSavedWhileThePromptShows) {
    test::TempDir folder;
    const std::string data = folder.path + "/data";
    NoticeWorld w(data);
    Storage& storage = w.world.Service<Storage>();
    EXPECT_FALSE(w.Shown()) << "nothing to say while writes work";

    std::filesystem::remove_all(data);
    EXPECT_FALSE(storage.WriteFileAtomic(storage.PathOf("playerData.save"), "x"));
    w.world.Step(0.02f);
    EXPECT_TRUE(w.Shown());
    EXPECT_EQ(w.line->Text(), "Progress cannot be saved: the data folder is gone");

    // Between changes a frame costs a comparison, nothing more.
    EXPECT_EQ(test::AllocationsIn([&] { w.notice->Update(); }), 0);

    w.prompt.SetActive(false);  // the game has started: the line goes with the prompt
    w.world.Step(0.02f);
    EXPECT_FALSE(w.Shown());
    w.prompt.SetActive(true);
    w.world.Step(0.02f);
    EXPECT_TRUE(w.Shown());

    std::filesystem::create_directories(data);
    EXPECT_TRUE(storage.WriteFileAtomic(storage.PathOf("playerData.save"), "x"));
    w.world.Step(0.02f);
    EXPECT_FALSE(w.Shown()) << "writes work again";
}

// A second copy on the folder saves too, so it has nothing to say; a folder whose lock file is not a
// file cannot be shared safely and is said so, as is what a host reports.
TEST(StorageNotice, SaysWhatAHostOrAnUnlockableFolderReportsAndNothingForASecondCopy) {
    test::TempDir folder;
    NoticeWorld first(folder.path);
    NoticeWorld second(folder.path);
    EXPECT_FALSE(first.Shown());
    EXPECT_FALSE(second.Shown());

    first.world.Service<Storage>().ReportSaveProblem("this browser keeps no storage for the page");
    first.world.Step(0.02f);
    EXPECT_TRUE(first.Shown());
    EXPECT_EQ(first.line->Text(), "Progress cannot be saved: this browser keeps no storage for the page");

    test::TempDir other;
    std::filesystem::create_directory(other.File("tumbler.lock"));
    NoticeWorld unlockable(other.path);
    EXPECT_TRUE(unlockable.Shown());
    EXPECT_EQ(unlockable.line->Text(), "Progress cannot be saved: the data folder's lock file is not a file");
}

}  // namespace
}  // namespace tumbler
