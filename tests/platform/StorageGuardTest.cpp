// The data folder against what happens around one healthy copy of the game: a second copy on the
// same folder (each write under the folder's lock), links and special files where the game's files should be,
// files far too large, writes that fail for a while, and flushes that fail.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/SafeFile.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace tumbler;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives a marker, so a test can tell it from an empty file. Unlike
// Storage::Read, this follows links.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(missing)";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes directly, past Storage and its checks, and replaces what was there. The temporary stream
// closes at the end of the statement, so the bytes are in the file before the next line runs.
void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Counts lines, not occurrences: a line holding the fragment twice counts once.
int CountContaining(const std::vector<std::string>& lines, const std::string& fragment) {
    int n = 0;
    for (const std::string& l : lines)
        n += l.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

// One running copy of the game in miniature. The order of the members matters: the world comes
// first because the other two refer into it, and the capture is attached before the storage is
// fetched, so it also sees lines written from then on. Destruction runs in reverse, so the capture
// goes before the logger it listens to.
struct Copy {
    World world;
    test::LogCapture log{world.Logger()};
    Storage& storage = world.Service<Storage>();
};

}  // namespace

// Two copies on one folder both write: the lock is taken for each write only, and neither copy is
// told the folder is in use.
TEST(StorageGuard, TwoCopiesOnTheFolderBothWriteAndNeitherIsToldItIsInUse) {
    test::TempDir dir;
    Copy first;
    Copy second;
    ASSERT_TRUE(first.storage.SetDataFolder(dir.path));
    ASSERT_TRUE(second.storage.SetDataFolder(dir.path));
    const std::string path = first.storage.PathOf("playerData.save");
    for (Copy* c : {&first, &second}) {
        EXPECT_TRUE(c->storage.CanWrite());
        EXPECT_EQ(c->storage.SaveProblem(), "");
    }
    EXPECT_TRUE(first.storage.WriteFileAtomic(path, "first"));
    EXPECT_TRUE(second.storage.WriteFileAtomic(path, "second"));
    EXPECT_EQ(Slurp(path), "second");
    EXPECT_TRUE(first.storage.WriteFileAtomic(path, "first again"));
    EXPECT_EQ(Slurp(path), "first again");
    EXPECT_TRUE(second.storage.Remove(path));
    for (Copy* c : {&first, &second})
        EXPECT_TRUE(c->log.lines.empty()) << c->log.lines.front();
}

// A write waits for another process's hold of the lock (a write under way there); one that never
// ends makes this write fail as any failed write does (logged, shown, retried), and it works once
// the hold is gone.
TEST(StorageGuard, AWriteWaitsForAnotherProcesssHoldOfTheLock) {
    test::TempDir dir;
    Copy copy;
    ASSERT_TRUE(copy.storage.SetDataFolder(dir.path));
    const int held = ::open((dir.path + "/tumbler.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // A process of its own: its lock is another copy's, as far as this one can tell.
        ::flock(held, LOCK_EX);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(held);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const std::string path = copy.storage.PathOf("playerData.save");
    EXPECT_FALSE(copy.storage.WriteFileAtomic(path, "x"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(copy.storage.SaveProblem(), "another copy of the game keeps its data folder busy");
    EXPECT_EQ(CountContaining(copy.log.lines, "(lock): Resource temporarily unavailable"), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(copy.storage.WriteFileAtomic(path, "y"));
    EXPECT_EQ(Slurp(path), "y");
    EXPECT_EQ(copy.storage.SaveProblem(), "");
    ::close(ready[0]);
    ::close(ready[1]);
}

// What failed to reach the disk is retried after the next write that works and at a host's exit,
// never in between; a retry that fails again waits for the next one.
TEST(StorageGuard, AFailedWritesRetryRunsAfterTheNextWriteThatWorksAndAtExit) {
    test::TempDir dir;
    Copy copy;
    ASSERT_TRUE(copy.storage.SetDataFolder(dir.path));
    int failing = 1;
    copy.storage.SetSyncCall([&](int fd) {
        if (failing == 0)
            return ::fsync(fd);
        errno = ENOSPC;
        return -1;
    });
    const std::string prefs = copy.storage.PathOf("preferences.txt");
    const std::string save = copy.storage.PathOf("playerData.save");
    int retries = 0;
    std::function<void()> retry = [&] {
        ++retries;
        if (!copy.storage.WriteFileAtomic(prefs, "kept"))
            copy.storage.RetryLater(&retries, retry);
    };
    EXPECT_FALSE(copy.storage.WriteFileAtomic(prefs, "kept"));
    copy.storage.RetryLater(&retries, retry);
    EXPECT_FALSE(copy.storage.WriteFileAtomic(save, "another"));
    EXPECT_EQ(retries, 0) << "a write that fails runs no retry";
    failing = 0;
    EXPECT_TRUE(copy.storage.WriteFileAtomic(save, "another"));
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(Slurp(prefs), "kept");
    EXPECT_FALSE(copy.storage.HasPendingRetries());

    failing = 1;
    copy.storage.RetryLater(&retries, retry);
    copy.storage.RetryPending();  // an exit while the disk is still full: tried, and kept
    EXPECT_EQ(retries, 2);
    EXPECT_TRUE(copy.storage.HasPendingRetries());
    failing = 0;
    copy.storage.RetryPending();
    EXPECT_EQ(retries, 3);
    EXPECT_FALSE(copy.storage.HasPendingRetries());
    copy.storage.RetryLater(&retries, retry);
    copy.storage.Forget(&retries);
    EXPECT_FALSE(copy.storage.HasPendingRetries());
}

// A link planted where a temporary file will be made is never followed: its target stays as it was.
TEST(StorageGuard, TemporaryNamesAreThisProcesssOwnAndNeverFollowALink) {
    test::TempDir dir;
    Copy copy;
    ASSERT_TRUE(copy.storage.SetDataFolder(dir.path));
    const std::string victim = dir.path + "/victim.txt";
    Put(victim, "precious");
    const std::string save = copy.storage.PathOf("playerData.save");
    const std::string pid = std::to_string(::getpid());
    // The links cover a name without the process id, one with it, and one with a further suffix.
    // All lead to the victim, so a plain open for writing through one of them would overwrite it.
    for (const std::string& name : {save + ".tmp", save + "." + pid + ".tmp", save + "." + pid + "-1.tmp"}) {
        fs::create_symlink(victim, name);
    }
    EXPECT_TRUE(copy.storage.WriteFileAtomic(save, "save bytes"));
    EXPECT_EQ(Slurp(victim), "precious");
    // Had a planted link been renamed into place, the save itself would now be a link.
    EXPECT_FALSE(fs::is_symlink(save));
    EXPECT_EQ(Slurp(save), "save bytes");
}

// One thing that may sit where a game file belongs, with the status and the reason Read must give
// for it. The name only labels a failed check.
struct Hostile {
    const char* name;
    std::function<void(const std::string& path)> plant;
    Storage::ReadResult::Status status;
    const char* why;
};

TEST(StorageGuard, LinksSpecialFilesAndHugeFilesAreRefusedBeforeAnythingIsRead) {
    const std::vector<Hostile> cases = {
        {"a symbolic link to a file",
         [](const std::string& p) {
             // The target holds real bytes, so a read that followed the link would succeed and
             // change the output.
             Put(p + ".target", "target bytes");
             fs::create_symlink(p + ".target", p);
         },
         Storage::ReadResult::Status::Refused, "it is a symbolic link"},
        {"a dangling symbolic link", [](const std::string& p) { fs::create_symlink(p + ".nowhere", p); },
         Storage::ReadResult::Status::Refused, "it is a symbolic link"},
        // Read blindly, a FIFO with no writer blocks the start for ever.
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         Storage::ReadResult::Status::Refused, "it is not a regular file (a FIFO)"},
        {"a folder", [](const std::string& p) { fs::create_directories(p + "/inside"); },
         Storage::ReadResult::Status::Refused, "it is not a regular file (a folder)"},
        {"a file one byte over the limit", [](const std::string& p) { Put(p, std::string(1025, 'x')); },
         Storage::ReadResult::Status::TooLarge,
         "it is larger than 1024 bytes, far more than the game writes"},
    };
    for (const Hostile& c : cases) {
        // A new folder and copy for each case keep what one case plants out of the next.
        test::TempDir dir;
        Copy copy;
        ASSERT_TRUE(copy.storage.SetDataFolder(dir.path));
        const std::string path = copy.storage.PathOf("data.bin");
        c.plant(path);
        // The output starts with text in it, so a refused read that clears or partly fills it is
        // noticed.
        std::string out = "untouched";
        const Storage::ReadResult r = copy.storage.Read(path, 1024, out);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.why, c.why) << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
        // The calls below are given no limit, and a regular file of 1025 bytes is nothing
        // OpenRegularFile has to refuse, so they are checked only for the wrong kinds of file.
        if (c.status == Storage::ReadResult::Status::TooLarge)
            continue;
        EXPECT_FALSE(copy.storage.ReadFile(path, out)) << c.name;
        std::string why;
        // The reason must match the one from Read word for word. For the FIFO this also checks
        // that a read-only open returns at once and does not wait for a writer.
        EXPECT_EQ(OpenRegularFile(path, O_RDONLY, why), -1) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    // At the limit it reads.
    test::TempDir dir;
    Copy copy;
    ASSERT_TRUE(copy.storage.SetDataFolder(dir.path));
    // 1024 bytes pass and 1025 do not, so the limit itself is allowed.
    Put(dir.path + "/data.bin", std::string(1024, 'y'));
    std::string out;
    EXPECT_TRUE(copy.storage.Read(dir.path + "/data.bin", 1024, out).Ok());
    EXPECT_EQ(out.size(), 1024u);
}

TEST(StorageGuard, AProtectedFileIsNeverWrittenOverAndSaysWhy) {
    test::TempDir dir;
    Copy copy;
    ASSERT_TRUE(copy.storage.SetDataFolder(dir.path));
    const std::string path = copy.storage.PathOf("playerData.save");
    Put(path, "could not be read");
    // Protection holds for one path, as the write to stats.dat below shows. Writing defaults over
    // a file that cannot be read would lose whatever progress it still holds.
    copy.storage.Protect(path, "playerData.save cannot be read");
    EXPECT_FALSE(copy.storage.WriteFileAtomic(path, "defaults"));
    // Moving the file away is refused as well, since that would clear its path for a new one.
    EXPECT_FALSE(copy.storage.MoveAside(path, ".damaged"));
    EXPECT_EQ(Slurp(path), "could not be read");
    EXPECT_EQ(copy.storage.SaveProblem(), "playerData.save cannot be read");
    EXPECT_TRUE(copy.storage.WriteFileAtomic(copy.storage.PathOf("stats.dat"), "others still write"));
}

// The ways a write fails on a real machine: each is logged once, shown as one reason, retried
// quietly at every later write, and forgotten once a write works again.
struct Failure {
    const char* name;
    // mend must undo all that breakIt did: the size limit and the signal setting belong to the
    // whole process and would otherwise reach the cases that follow.
    std::function<void(Copy&, const std::string& folder)> breakIt;
    std::function<void(Copy&, const std::string& folder)> mend;
    // Matched as part of a log line, where it names the step that failed and the system's error;
    // reason must equal the whole of SaveProblem.
    const char* logged;
    const char* reason;
};

TEST(StorageGuard, FailedWritesAreLoggedOnceShownAndRetriedQuietly) {
    // The cases stop a write at different steps: creating the temporary file, writing it, flushing
    // it and flushing its folder.
    const std::vector<Failure> cases = {
        {"the data folder removed", [](Copy&, const std::string& folder) { fs::remove_all(folder); },
         [](Copy&, const std::string& folder) { fs::create_directories(folder); },
         "(create): No such file or directory", "the data folder is gone"},
        {"the disk full",
         [](Copy&, const std::string&) {
             // A file size limit of nothing: every write of a byte fails as on a full disk.
             ::signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit drops to 0. The hard limit stays unlimited, so mend can raise
             // the soft one again without special rights. SIGXFSZ is ignored first, because by
             // default it ends the process before the write can return an error.
             rlimit none{0, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &none);
         },
         [](Copy&, const std::string&) {
             // The limit is lifted before the signal gets its default action back, so no write in
             // between can end the process.
             rlimit all{RLIM_INFINITY, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &all);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         "(write): File too large", "the disk is full"},
        {"the flush of the file failing",
         [](Copy& c, const std::string&) {
             // Stands in for fsync and fails the way it does, with -1 and errno set; the text in
             // the log and in the reason comes from that errno.
             c.storage.SetSyncCall([](int) {
                 errno = EIO;
                 return -1;
             });
         },
         [](Copy& c, const std::string&) { c.storage.SetSyncCall([](int fd) { return ::fsync(fd); }); },
         "(flush): Input/output error", "writing fails (Input/output error)"},
        {"the flush of the folder failing",
         [](Copy& c, const std::string&) {
             // Files and folders are flushed through the same call, so fstat tells them apart.
             // Files are flushed for real, which lets the write get past that step and fail at the
             // folder.
             c.storage.SetSyncCall([](int fd) {
                 struct stat st {};
                 ::fstat(fd, &st);
                 if (!S_ISDIR(st.st_mode))
                     return ::fsync(fd);
                 errno = EIO;
                 return -1;
             });
         },
         [](Copy& c, const std::string&) { c.storage.SetSyncCall([](int fd) { return ::fsync(fd); }); },
         "(flush the folder): Input/output error", "writing fails (Input/output error)"},
    };
    for (const Failure& c : cases) {
        test::TempDir dir;
        // A folder inside the temporary one, so that the first case can delete and recreate it
        // while the outer one stays.
        const std::string folder = dir.path + "/data";
        Copy copy;
        ASSERT_TRUE(copy.storage.SetDataFolder(folder));
        const std::string path = copy.storage.PathOf("playerData.save");
        ASSERT_TRUE(copy.storage.WriteFileAtomic(path, "before"));
        EXPECT_EQ(copy.storage.SaveProblem(), "") << c.name;
        // Only a difference from this value is checked later, so the number itself carries no
        // meaning here.
        const auto version = copy.storage.SaveProblemVersion();

        c.breakIt(copy, folder);
        // All 20 writes must report failure to their caller, while the log gets a single line for
        // the lot.
        int failed = 0;
        for (int i = 0; i < 20; ++i)
            failed += copy.storage.WriteFileAtomic(path, "during " + std::to_string(i)) ? 0 : 1;
        // Mended before the checks, because with a size limit of 0 a test report written to a file
        // would fail too.
        c.mend(copy, folder);
        EXPECT_EQ(failed, 20) << c.name;
        EXPECT_EQ(CountContaining(copy.log.lines, "could not write"), 1)
            << c.name << ": one line, not one per write";
        EXPECT_EQ(CountContaining(copy.log.lines, c.logged), 1) << c.name;
        // The cause is already mended, but the reason stays until a write has succeeded; the next
        // write is what clears it.
        EXPECT_EQ(copy.storage.SaveProblem(), c.reason) << c.name;
        EXPECT_NE(copy.storage.SaveProblemVersion(), version) << c.name;

        EXPECT_TRUE(copy.storage.WriteFileAtomic(path, "after")) << c.name;
        EXPECT_EQ(Slurp(path), "after") << c.name;
        EXPECT_EQ(copy.storage.SaveProblem(), "") << c.name;
        EXPECT_TRUE(copy.log.Contains("Storage: writing works again")) << c.name;
        // Neither the 20 failed writes nor the good one may leave a temporary file behind,
        // whatever its name was.
        for (const auto& e : fs::directory_iterator(folder)) {
            EXPECT_FALSE(e.path().string().ends_with(".tmp")) << c.name << ": " << e.path();
        }
    }
}

TEST(StorageGuard, AHostThatWasRefusedItsStorageSaysSoThroughTheSameStatus) {
    Copy copy;
    // No data folder is set in this test: a report from the host reaches the status and the log
    // without one.
    const auto version = copy.storage.SaveProblemVersion();
    copy.storage.ReportSaveProblem("the browser refused to keep its storage");
    EXPECT_EQ(copy.storage.SaveProblem(), "the browser refused to keep its storage");
    EXPECT_NE(copy.storage.SaveProblemVersion(), version);
    EXPECT_TRUE(
        copy.log.Contains("Storage: progress cannot be saved: the browser refused to keep its storage"));
}

// A new folder's entry lives in its parent: the parent is flushed before anything goes into it.
TEST(StorageGuard, EveryNewFolderIsFlushedInItsParentAndAFailedFlushIsReported) {
    test::TempDir dir;
    std::vector<ino_t> flushed;
    {
        Copy copy;
        // Set before SetDataFolder, because the new folders are made and flushed inside that call.
        // Inodes are recorded because a descriptor number may be used again and does not tell
        // which folder it stood for.
        copy.storage.SetSyncCall([&](int fd) {
            struct stat st {};
            ::fstat(fd, &st);
            flushed.push_back(st.st_ino);
            return ::fsync(fd);
        });
        // Both a and b are missing, so the temporary folder is flushed for a, and then a for b. No
        // new folder is made inside b, so b is not in the list.
        ASSERT_TRUE(copy.storage.SetDataFolder(dir.path + "/a/b"));
    }
    auto inode = [](const std::string& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_ino;
    };
    // Comparing the vectors checks the order as well: the outer folder comes first.
    EXPECT_EQ(flushed, (std::vector<ino_t>{inode(dir.path), inode(dir.path + "/a")}));

    Copy copy;
    copy.storage.SetSyncCall([](int) {
        errno = EIO;
        return -1;
    });
    // This failure makes SetDataFolder return false, unlike a folder in use by another copy, which
    // can still be read and gives true.
    EXPECT_FALSE(copy.storage.SetDataFolder(dir.path + "/c"));
    EXPECT_TRUE(copy.log.Contains("Storage: could not flush the folder \"" + dir.path +
                                  "\" (a new folder in it): Input/output error"));
}
