#pragma once
// The game's private data folder. Every write replaces a file atomically (temporary file in the same
// folder, flush, rename, flush the folder), so a crash leaves the old file or the new one, never half.
//
// Any number of copies of the game may share a folder: every write (and a store's read of the file
// just before it, to merge what another copy stored meanwhile) happens under an advisory lock on a
// lock file in the folder, taken for that write only. Files are opened without following links and
// only when they are regular files. Why progress cannot be kept, if it cannot, is the storage
// status: logged once, shown to the player by the start screen's notice, and cleared when writes
// work again. A store whose write failed keeps its changes and hands its retry to the storage, which
// runs it after the next write that works and at exit.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/WorldService.h"

namespace tumbler {

class Log;

class Storage : public WorldService {
public:
    explicit Storage(World& world);
    ~Storage() override;

    // Creates the folder when missing (flushing each new folder's parent) and, under the folder's
    // lock, removes temporaries a crash left behind. Returns false (and logs why) when the folder
    // cannot be made; writes then fail and reads find nothing. A folder whose lock file is not a
    // file cannot be shared safely: it is used read-only (true is returned, CanWrite says false).
    bool SetDataFolder(std::string folder);
    const std::string& DataFolder() const { return folder_; }
    // The folder, a slash and the name: where the game's files live; empty while no folder is set.
    std::string PathOf(std::string_view name) const;

    bool Exists(const std::string& path) const;

    struct ReadResult {
        enum class Status { Read, Missing, TooLarge, Refused, Unreadable };
        Status status = Status::Missing;
        // For TooLarge, Refused (a link, a FIFO, a folder...) and Unreadable (permissions, I/O): why.
        std::string why;
        bool Ok() const { return status == Status::Read; }
    };
    // Reads the whole file, refusing one larger than maxBytes before reading any of it.
    ReadResult Read(const std::string& path, std::size_t maxBytes, std::string& out) const;
    // Reads the whole file; false when it is missing, unreadable or not a regular file.
    bool ReadFile(const std::string& path, std::string& out) const;

    // Replaces the file with bytes, atomically, under the folder's lock. On failure the old file is
    // untouched; the first failure of a run of failures is logged with the path and sets the
    // status, later ones are quiet until a write works again. False without a word for a protected
    // path or a folder that cannot be locked (both were said once already).
    bool WriteFileAtomic(const std::string& path, std::string_view bytes);
    bool Remove(const std::string& path);
    // Renames path to path + suffix, replacing an older file of that name: a damaged file kept for
    // the player before a write replaces it. Logged either way; false when it could not be moved.
    bool MoveAside(const std::string& path, std::string_view suffix);
    // A file this run must never replace (one it could not read): writes to it are refused, and
    // why, which names it, becomes the status.
    void Protect(const std::string& path, std::string why);

    // Whether this copy may write into its folder (false when its lock file is not a file).
    bool CanWrite() const { return !unlockable_; }

    // Holds the folder's lock from its making to its end (nested holds are free): a store reads the
    // file, merges its own changes into it and writes it inside one hold, so no other copy's write
    // lands in between. Held() is false when the lock could not be had (logged as a failed write).
    class Hold {
    public:
        explicit Hold(Storage& storage) : storage_(storage), held_(storage.Lock()) {}
        ~Hold() {
            if (held_)
                storage_.Unlock();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        bool Held() const { return held_; }

    private:
        Storage& storage_;
        bool held_;
    };

    // A store whose write failed hands its retry here (one per owner, the newest kept). Retries
    // run after the next write that works, and at RetryPending (a host's exit); a retry that fails
    // again hands itself in again. Forget drops an owner's retry (a store going away).
    void RetryLater(const void* owner, std::function<void()> retry);
    void Forget(const void* owner);
    void RetryPending();
    bool HasPendingRetries() const { return !retries_.empty(); }
    // Why progress cannot be saved, in a few words for the player ("the disk is full"), or empty.
    const std::string& SaveProblem() const { return lasting_.empty() ? failing_ : lasting_; }
    // Grows at every change of SaveProblem, so a display can notice one without comparing texts.
    std::uint32_t SaveProblemVersion() const { return problemVersion_; }
    // A host that was refused its storage (no persistent storage in a browser...) says so here; it
    // stays for the run.
    void ReportSaveProblem(std::string why);

    // A folder that lives in memory over a store another copy writes as well (the page's IndexedDB,
    // read into memory and written back whole at each sync) takes the stores' writes only while the
    // host holds that store and has the folder fresh from it. With a hook set, a store hands its write
    // in (DeferWrite) instead of writing, and the hook asks the host for a sync; the host runs every
    // write handed in (RunDeferredWrites), each store reading the file, merging its own changes into
    // it and writing it as it does on a disk. Without a hook (or with it taken away) writes happen at
    // once.
    void SetDeferHook(std::function<void()> wanted) { deferHook_ = std::move(wanted); }
    bool DefersWrites() const { return deferHook_ != nullptr && !runningDeferred_; }
    // True when the write was taken for later: the store writes nothing now. Kept as a retry is, the
    // owner's newest.
    bool DeferWrite(const void* owner, std::function<void()> write);
    // Every write handed in (and every retry), each written now.
    void RunDeferredWrites();

    // The web host syncs its persistent file system after every write.
    void SetAfterWriteHook(std::function<void(const std::string&)> hook) { afterWrite_ = std::move(hook); }
    // For a file of the folder written in place rather than replaced (the analytics log's appends).
    void Written(const std::string& path) const {
        if (afterWrite_)
            afterWrite_(path);
    }
    // Tests stand in for fsync to see what is flushed and to make flushes fail.
    void SetSyncCall(std::function<int(int fd)> sync) { sync_ = std::move(sync); }

    static constexpr std::string_view kTempSuffix = ".tmp";
    static constexpr std::string_view kLockFileName = "tumbler.lock";

private:
    bool MakeFolders(const std::string& folder);
    bool SyncFolder(const std::string& folder, const std::string& what);
    void OpenLock();
    void CloseLock();
    bool Lock();
    void Unlock();
    void CleanStrayTemporaries();
    int CreateTemporary(const std::string& path, std::string& tmp, std::string& why);
    void WriteFailed(const std::string& path, const char* step, int err);
    void WriteWorked();
    void SetLasting(std::string why);

    Log& log_;
    std::string folder_;
    int lockFd_ = -1;
    int lockDepth_ = 0;
    bool unlockable_ = false;
    bool retrying_ = false;
    bool runningDeferred_ = false;
    std::function<void()> deferHook_;
    std::vector<std::pair<const void*, std::function<void()>>> retries_;
    std::set<std::string, std::less<>> protected_;
    std::string lasting_;  // for the whole run: another copy holds the folder, a file is protected
    std::string failing_;  // while writes fail
    std::uint32_t problemVersion_ = 0;
    std::uint32_t temporaries_ = 0;
    std::function<void(const std::string&)> afterWrite_;
    std::function<int(int)> sync_;
};

}  // namespace tumbler
