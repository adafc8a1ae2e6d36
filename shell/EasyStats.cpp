/*
 * Keeps named lists of integer statistics in memory and merges them into a file that other copies
 * of the game may also write. The static calls find the current world's store and change its lists
 * at once; the file changes only when a save runs. Loading fills statLists and sets saved_, the
 * base that tells a later write what this copy changed. Writing reads the file again, merges,
 * replaces it and moves both statLists and saved_ on to the result. Queued callbacks and OnDestroy
 * write only while unsaved_ is set.
 */
#include "shell/EasyStats.h"

#include <algorithm>

#include "platform/Storage.h"
#include "platform/World.h"
#include "shell/SaveStreamCodec.h"
#include "shell/StoreFile.h"

namespace tumbler {

EasyStats::~EasyStats() {
    // Null when the creation step never ran. Otherwise the slot is released here too, so that it
    // cannot go on pointing at a store that is gone.
    if (m_slot != nullptr)
        m_slot->Release(this);
}

void EasyStats::OnCreate() {
    m_slot = &InstanceSlot<EasyStats>::Of(GetWorld());
    // A second store returns before loading, so the first one's lists and file stay untouched.
    // m_slot is already set by then, since OnDestroy reads through it.
    if (m_slot->instance != nullptr && m_slot->instance != this) {
        GetWorld().Destroy(Node());
        return;
    }
    m_slot->instance = this;
    LoadInternal();
}

void EasyStats::OnDestroy() {
    if (m_slot->instance == this) {
        if (unsaved_)
            SaveInternal();
        // Comes after the last write, which may itself queue a callback that captures this store;
        // none may run once the store is gone.
        Files().Forget(this);
    }
    m_slot->Release(this);
}

namespace {
const StatsList* FindIn(const std::vector<StatsList>& lists, const std::string& id) {
    for (const StatsList& l : lists) {
        if (l.ListId == id)
            return &l;
    }
    return nullptr;
}

// Statistic by statistic, as the save store's cells: a list this copy removed goes, one it made is
// added, and in the others every statistic it left alone keeps the disk's value.
std::vector<StatsList> MergeLists(const std::vector<StatsList>& disk, const std::vector<StatsList>& base,
                                  const std::vector<StatsList>& mine) {
    static const std::vector<IntCell> kNone;
    std::vector<StatsList> merged;
    for (const StatsList& d : disk) {
        const StatsList* before = FindIn(base, d.ListId);
        const StatsList* now = FindIn(mine, d.ListId);
        // The base tells a removal from a stranger's list. With "all" and "x" on disk, and "all"
        // and "y" in mine, "x" is dropped if the base had it (this copy removed it) and kept if
        // not (another copy added it); "y" is added below. Of two lists on disk with the same id,
        // the first counts.
        if (FindIn(merged, d.ListId) != nullptr || (now == nullptr && before != nullptr))
            continue;
        if (now == nullptr) {
            merged.push_back(d);
            continue;
        }
        StatsList list(d.ListId);
        // A list the base lacks was made by both copies separately, so it is compared with an
        // empty one.
        list.stats = MergeCells(d.stats, before ? before->stats : kNone, now->stats);
        merged.push_back(std::move(list));
    }
    for (const StatsList& m : mine) {
        if (FindIn(merged, m.ListId) == nullptr && FindIn(disk, m.ListId) == nullptr)
            merged.push_back(m);
    }
    return merged;
}
}  // namespace

// The pointer leads into statLists and holds only until a list is added or removed, or a load or
// write replaces them.
StatsList* EasyStats::FindList(std::string_view listId) {
    auto it = std::find_if(statLists.begin(), statLists.end(),
                           [&](const StatsList& l) { return l.ListId == listId; });
    return it == statLists.end() ? nullptr : &*it;
}

void EasyStats::Save() {
    EasyStats* const self = Instance();
    if (self)
        self->SaveInternal();
}

void EasyStats::Load() {
    EasyStats* const self = Instance();
    if (self)
        self->LoadInternal();
}

void EasyStats::AddList(std::string_view id) {
    EasyStats* const self = Instance();
    if (self == nullptr || self->FindList(id) != nullptr)
        return;
    self->statLists.emplace_back(std::string(id));
}

// With remove the list itself goes, and later additions pass it by; without it the list stays
// under its id, ready to count again.
void EasyStats::ResetList(std::string_view listId, bool remove) {
    EasyStats* const self = Instance();
    if (self == nullptr)
        return;
    auto& lists = self->statLists;
    auto it =
        std::find_if(lists.begin(), lists.end(), [&](const StatsList& l) { return l.ListId == listId; });
    if (it == lists.end())
        return;
    if (remove) {
        lists.erase(it);
    } else {
        it->Reset();
    }
}

void EasyStats::Add(std::string_view id, std::int32_t value, bool save, bool rememberMaxValue) {
    EasyStats* const self = Instance();
    if (self == nullptr)
        return;
    const std::string maxId = "max_" + std::string(id);
    for (StatsList& list : self->statLists) {
        list.Add(id, value);
        // Runs after the addition, so it sees the new total, and each list tracks its own. From a
        // total of 5 and a maximum of 9, adding 3 gives 8 and leaves 9; adding 4 more gives 12 and
        // raises the maximum to 12.
        if (rememberMaxValue)
            list.Set(maxId, list.Get(id), true);
    }
    Log& log = self->GetWorld().Logger();
    for (const StatsList& list : self->statLists)
        list.PrintOut(log);
    if (save)
        self->SaveInternal();
}

void EasyStats::Reset(std::string_view id) {
    EasyStats* const self = Instance();
    if (self == nullptr)
        return;
    for (StatsList& list : self->statLists)
        list.ResetStat(id);
}

std::int32_t EasyStats::Get(std::string_view id, std::string_view listId) {
    EasyStats* const self = Instance();
    if (self == nullptr)
        return 0;
    const StatsList* list = self->FindList(listId);
    return list ? list->Get(id) : 0;
}

void EasyStats::Set(std::string_view id, std::int32_t value, bool onlyIfLarger) {
    EasyStats* const self = Instance();
    if (self == nullptr)
        return;
    for (StatsList& list : self->statLists)
        list.Set(id, value, onlyIfLarger);
}

Storage& EasyStats::Files() const {
    return GetWorld().Service<Storage>();
}

void EasyStats::Report(const std::string& message) const {
    GetWorld().Logger().Write("EasyStats: " + message);
}

std::string EasyStats::StatsPath() const {
    const std::string& folder = Files().DataFolder();
    return folder.empty() ? std::string() : folder + std::string(kFileName);
}

void EasyStats::LoadInternal() {
    const std::string path = StatsPath();
    std::string bytes;
    using Status = Storage::ReadResult::Status;
    // Without a path, or when a fresh start is asked for, the file is not touched and a default
    // result stands in for the read.
    const Storage::ReadResult read =
        path.empty() || m_forceReset ? Storage::ReadResult{} : Files().Read(path, kMaxFileBytes, bytes);
    // Until a decode succeeds there is no base, so a merge treats whatever is in memory as this
    // copy's own.
    saved_.clear();
    if (read.status == Status::Missing) {
        statLists.clear();
        // The list operations act on Instance; loading works on this store even before it is one.
        statLists.emplace_back("all");
        statLists.emplace_back("session");
        statLists.emplace_back("game");
    } else if (read.status == Status::TooLarge) {
        Report("\"" + path + "\" is refused: " + read.why);
        damaged_ = true;
        return;
    } else if (!read.Ok()) {
        Report("\"" + path + "\" cannot be read: " + read.why +
               "; the statistics start from the scene's, and the file is not written over");
        Files().Protect(path, "stats.dat cannot be read");
        return;
    } else {
        std::size_t position = 0;
        std::string error;
        if (!SaveStreamCodec::ReadStatsLists(bytes, position, statLists, error)) {
            Report("\"" + path + "\" could not be decoded: " + error);
            damaged_ = true;
            return;
        }
        // Taken before "session" and "game" are emptied below: the emptying then counts as this
        // copy's change and reaches the file with the next write.
        saved_ = statLists;
    }
    for (std::string_view emptied : {"session", "game"}) {
        if (StatsList* list = FindList(emptied))
            list->Reset();
    }
}

void EasyStats::SaveInternal() {
    const std::string path = StatsPath();
    if (path.empty()) {
        Report("no data folder is set, so the statistics file is not written");
        return;
    }
    Storage& files = Files();
    // When the write has to wait, the callback checks unsaved_ again, because another save may
    // have gone through in the meantime.
    if (files.DeferWrite(this, [this] {
            if (unsaved_)
                SaveInternal();
        })) {
        unsaved_ = true;
        return;
    }
    files.Forget(this);  // this call is the retry
    // Held from the read to the replacement, so that no other copy's write under the same lock can
    // fall between them and be lost.
    const Storage::Hold hold(files);
    // The merge works on a copy. If the write fails, statLists and saved_ still differ by the same
    // changes, and the next attempt finds them again.
    std::vector<StatsList> lists = statLists;
    // A store told to start afresh writes its lists whole.
    if (!damaged_ && !m_forceReset) {
        std::string onDisk;
        const Storage::ReadResult read = files.Read(path, kMaxFileBytes, onDisk);
        std::vector<StatsList> diskLists;
        std::size_t position = 0;
        std::string error;
        if (read.Ok()) {
            if (SaveStreamCodec::ReadStatsLists(onDisk, position, diskLists, error)) {
                lists = MergeLists(diskLists, saved_, statLists);
            } else {
                Report("\"" + path + "\" no longer decodes (" + error + "); it is kept aside");
                damaged_ = true;
            }
        } else if (read.status == Storage::ReadResult::Status::TooLarge) {
            damaged_ = true;
        }
    }
    std::string bytes;
    SaveStreamCodec::AppendStatsLists(bytes, lists);
    if (!ReplaceStoreFile(files, path, "stats.dat", damaged_, bytes)) {
        if (files.CanWrite()) {
            // Set before the retry is queued, since the callback does nothing without it.
            unsaved_ = true;
            files.RetryLater(this, [this] {
                if (unsaved_)
                    SaveInternal();
            });
        }
        return;
    }
    // Memory takes over what other copies had stored as well. saved_ is copied from statLists, as
    // lists has been moved from, and with the two equal nothing counts as changed until the next
    // edit.
    statLists = std::move(lists);
    saved_ = statLists;
    unsaved_ = false;
}

}  // namespace tumbler
