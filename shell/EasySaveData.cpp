/*
 * Keeps integer and text values as cells in memory and mirrors them to one save file. Static calls
 * go to the current world's store, if it has one, whose internal forms find a cell by its prefixed
 * key and change it or append a new one. A save reads the file again, merges it with this copy's
 * cells and with savedInts_ and savedStrings_, the cells of the last good load or save, and writes
 * the result. A deferred write, or a failed one that can be retried, sets unsaved_; damaged_ marks
 * a file whose content could not be taken in.
 */
#include "shell/EasySaveData.h"

#include <algorithm>
#include <climits>

#include "platform/Storage.h"
#include "platform/World.h"
#include "shell/SaveStreamCodec.h"
#include "shell/StoreFile.h"
#include "shell/WrappingAdd.h"

namespace tumbler {

namespace {
// In the order of the values written and of the DateTime arguments read back. The names are part
// of the stored keys, so renaming one loses that field of existing stamps.
constexpr std::string_view kTimeFields[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
}

// The store is the world's as soon as it is on its node: the scene may reach it before its node is
// active and its creation step has run.
void EasySaveData::OnAttach() {
    m_state = &GetWorld().Service<EasySaveDataState>();
    m_state->Instance = this;
}

EasySaveData::~EasySaveData() {
    // Another store may have taken the place since; it must stay registered.
    if (m_state != nullptr && m_state->Instance == this)
        m_state->Instance = nullptr;
}

void EasySaveData::OnCreate() {
    LoadInternal();
}

void EasySaveData::OnDestroy() {
    // What a failed write left unsaved gets its last chance now.
    if (unsaved_)
        SaveInternal();
    // Comes after the save above, because that save can itself hand the storage a callback that
    // captures this component.
    Files().Forget(this);
    if (m_state->Instance == this)
        m_state->Instance = nullptr;
}

// --- static forms -------------------------------------------------------------------------------

void EasySaveData::SetIntValue(std::string_view id, std::int32_t value, bool save) {
    if (EasySaveData* store = Instance())
        store->SetIntValueInternal(id, value, save);
}
void EasySaveData::AddIntValue(std::string_view id, std::int32_t value, bool save) {
    if (EasySaveData* store = Instance())
        store->AddIntValueInternal(id, value, save);
}
std::int32_t EasySaveData::GetIntValue(std::string_view id, std::int32_t defaultValue) {
    EasySaveData* store = Instance();
    // Without a store a read answers as it does for an absent cell: the caller's default here, an
    // empty string for text, zeros for a time stamp.
    return store ? store->GetIntValueInternal(id, defaultValue) : defaultValue;
}
void EasySaveData::SetStringValue(std::string_view id, std::optional<std::string_view> value, bool save) {
    if (EasySaveData* store = Instance())
        store->SetStringValueInternal(id, value, save);
}
std::optional<std::string> EasySaveData::GetStringValue(std::string_view id) {
    EasySaveData* store = Instance();
    return store ? store->GetStringValueInternal(id) : std::optional<std::string>(std::string());
}
void EasySaveData::SetTimeStamp(std::string_view id, const DateTime& stamp) {
    if (EasySaveData* store = Instance())
        store->SetTimeStampInternal(id, stamp);
}
DateTime EasySaveData::GetTimeStamp(std::string_view id) {
    EasySaveData* store = Instance();
    return store ? store->GetTimeStampInternal(id) : DateTime(0, 0, 0, 0, 0, 0);
}
void EasySaveData::Reset(std::optional<std::string_view> nameContains, bool exact) {
    if (EasySaveData* store = Instance())
        store->ResetInternal(nameContains, exact);
}
void EasySaveData::Save() {
    if (EasySaveData* store = Instance())
        store->SaveInternal();
}
void EasySaveData::Load() {
    if (EasySaveData* store = Instance())
        store->LoadInternal();
}

// Tries id0, id1 and so on until one reads -1, so a stored -1 counts as empty too. With "slot0" =
// 5, "slot1" = 7 and no "slot2", the answer is 2. The bound keeps n from overflowing.
std::int32_t EasySaveData::FindEmptyNumberedIntSaveSlot(std::string_view id) {
    std::int32_t n = 0;
    while (n < INT32_MAX && GetIntValue(std::string(id) + std::to_string(n), -1) != -1)
        ++n;
    return n;
}

std::int32_t EasySaveData::FindEmptyNumberedStringSaveSlot(std::string_view id) {
    std::int32_t n = 0;
    while (n < INT32_MAX) {
        const std::optional<std::string> v = GetStringValue(std::string(id) + std::to_string(n));
        // An absent cell reads as an empty string, so it ends the walk just as a stored null or
        // empty text does.
        if (!v || v->empty())
            break;
        ++n;
    }
    return n;
}

// --- cells --------------------------------------------------------------------------------------

std::string EasySaveData::Key(std::string_view id) const {
    std::string key = m_state->SaveDataPrefix.value_or(std::string());
    key += id;
    return key;
}

// Whether a stored key is the id under the prefix, without building the prefixed key: a read, as a
// display does every frame, allocates nothing.
bool EasySaveData::IsKeyOf(std::string_view key, std::string_view id) const {
    const std::optional<std::string>& p = m_state->SaveDataPrefix;
    const std::string_view prefix = p ? std::string_view(*p) : std::string_view();
    // The size test makes prefix and id fill the key without overlapping: with prefix "aa" and id
    // "ab", the key "aab" passes both other tests but has 3 characters, not 4.
    return key.size() == prefix.size() + id.size() && key.starts_with(prefix) && key.ends_with(id);
}

// The pointer leads into the vector, so it must not be kept across an append or a removal.
IntCell* EasySaveData::FindInt(std::string_view id) {
    auto it =
        std::find_if(intCells.begin(), intCells.end(), [&](const IntCell& c) { return IsKeyOf(c.Id, id); });
    return it == intCells.end() ? nullptr : &*it;
}
const IntCell* EasySaveData::FindInt(std::string_view id) const {
    return const_cast<EasySaveData*>(this)->FindInt(id);
}
StringCell* EasySaveData::FindString(std::string_view id) {
    auto it = std::find_if(stringCells.begin(), stringCells.end(),
                           [&](const StringCell& c) { return IsKeyOf(c.Id, id); });
    return it == stringCells.end() ? nullptr : &*it;
}
const StringCell* EasySaveData::FindString(std::string_view id) const {
    return const_cast<EasySaveData*>(this)->FindString(id);
}

void EasySaveData::SetIntValueInternal(std::string_view id, std::int32_t value, bool save) {
    if (IntCell* c = FindInt(id)) {
        c->Value = value;
    } else {
        intCells.emplace_back(Key(id), value);
    }
    if (save)
        SaveInternal();
}

void EasySaveData::AddIntValueInternal(std::string_view id, std::int32_t value, bool save) {
    if (IntCell* c = FindInt(id)) {
        c->Value = WrappingAdd(c->Value, value);
    } else {
        // An absent cell counts as 0, so the first addition stores the amount itself.
        intCells.emplace_back(Key(id), value);
    }
    if (save)
        SaveInternal();
}

std::int32_t EasySaveData::GetIntValueInternal(std::string_view id, std::int32_t defaultValue) const {
    const IntCell* c = FindInt(id);
    return c ? c->Value : defaultValue;
}

void EasySaveData::SetStringValueInternal(std::string_view id, std::optional<std::string_view> value,
                                          bool save) {
    // A null value is stored as a cell that holds nothing, which differs from having no cell: the
    // getter returns nullopt for the first and an empty string for the second.
    std::optional<std::string> stored;
    if (value)
        stored.emplace(*value);
    if (StringCell* c = FindString(id)) {
        c->Value = std::move(stored);
    } else {
        stringCells.emplace_back(Key(id), std::move(stored));
    }
    if (save)
        SaveInternal();
}

std::optional<std::string> EasySaveData::GetStringValueInternal(std::string_view id) const {
    const StringCell* c = FindString(id);
    return c ? c->Value : std::optional<std::string>(std::string());
}

void EasySaveData::SetTimeStampInternal(std::string_view id, const DateTime& stamp) {
    const int values[] = {stamp.Year(), stamp.Month(),  stamp.Day(),
                          stamp.Hour(), stamp.Minute(), stamp.Second()};
    // The id handed on carries the prefix and the set adds it once more, so the stored keys hold it
    // twice; existing save files are keyed that way.
    const std::string base = Key(id);
    // Only the last field, at i == 5, asks for a save, so the six sets lead to one save that has
    // the complete stamp.
    for (std::size_t i = 0; i < 6; ++i) {
        SetIntValueInternal(base + std::string(kTimeFields[i]), values[i], i == 5);
    }
}

DateTime EasySaveData::GetTimeStampInternal(std::string_view id) const {
    // Must build the key as the setter does, doubled prefix included: with prefix "p_" and id
    // "Gift" the year is under "p_p_GiftYear". A field without a cell reads as 0.
    const std::string base = Key(id);
    int v[6] = {};
    for (std::size_t i = 0; i < 6; ++i)
        v[i] = GetIntValueInternal(base + std::string(kTimeFields[i]), 0);
    return DateTime(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Without a text both lists are emptied and a save follows at once; with one, only the cells in
// memory change here and saving is left to the caller.
void EasySaveData::ResetInternal(std::optional<std::string_view> nameContains, bool exact) {
    if (!nameContains) {
        intCells.clear();
        stringCells.clear();
        SaveInternal();
        return;
    }
    const std::string_view text = *nameContains;
    auto matches = [&](const std::string& key) {
        // Compares with the stored key, prefix included: under the prefix "p_", an exact reset
        // needs "p_Coins", while "Coins" matches only as a part. An empty text that is not exact
        // matches every key.
        return exact ? key == text : key.find(text) != std::string::npos;
    };
    auto removeFrom = [&](auto& cells) {
        for (auto it = cells.begin(); it != cells.end();) {
            if (matches(it->Id)) {
                GetWorld().Logger().Write("Removing? " + it->Id);
                // The erase yields the following cell, so the iterator is advanced by hand only
                // when nothing was removed.
                it = cells.erase(it);
            } else {
                ++it;
            }
        }
    };
    removeFrom(intCells);
    removeFrom(stringCells);
}

// --- file ---------------------------------------------------------------------------------------

Storage& EasySaveData::Files() const {
    return GetWorld().Service<Storage>();
}

void EasySaveData::Report(const std::string& message) const {
    GetWorld().Logger().Write("EasySaveData: " + message);
}

std::string EasySaveData::SavePath() const {
    const std::string& folder = Files().DataFolder();
    // An empty path tells the callers that there is no folder. The two parts are joined as they
    // stand, with no separator added.
    return folder.empty() ? std::string() : folder + std::string(kFileName);
}

void EasySaveData::SaveInternal() {
    const std::string path = SavePath();
    if (path.empty()) {
        Report("no data folder is set, so the save file is not written");
        return;
    }
    Storage& files = Files();
    // If the write is deferred, the callback saves later, unless another save has succeeded
    // meanwhile and cleared unsaved_.
    if (files.DeferWrite(this, [this] {
            if (unsaved_)
                SaveInternal();
        })) {
        unsaved_ = true;
        return;
    }
    files.Forget(this);  // this call is the retry
    // Read, merged and written under one hold of the folder's lock: no other copy's write lands in
    // between.
    const Storage::Hold hold(files);
    // The merge works on copies, so a write that fails leaves this copy's cells and the last saved
    // ones unchanged.
    std::vector<IntCell> ints = intCells;
    std::vector<StringCell> strings = stringCells;
    // Once the file is marked damaged it is not read again, and this copy's cells are written
    // unmerged.
    if (!damaged_) {
        std::string onDisk;
        const Storage::ReadResult read = files.Read(path, kMaxFileBytes, onDisk);
        std::vector<IntCell> diskInts;
        std::vector<StringCell> diskStrings;
        std::size_t position = 0;
        std::string error;
        if (read.Ok()) {
            // Integer cells come first and text cells follow. A file that ends after the integers
            // is accepted as having no text cells.
            if (SaveStreamCodec::ReadIntCells(onDisk, position, diskInts, error) &&
                (position >= onDisk.size() ||
                 SaveStreamCodec::ReadStringCells(onDisk, position, diskStrings, error))) {
                ints = MergeCells(diskInts, savedInts_, intCells);
                strings = MergeCells(diskStrings, savedStrings_, stringCells);
            } else {
                Report("\"" + path + "\" no longer decodes (" + error + "); it is kept aside");
                // Both lists still hold this copy's own cells, since the merge happens only after
                // a full decode; those are what gets written below.
                damaged_ = true;
            }
        } else if (read.status == Storage::ReadResult::Status::TooLarge) {
            damaged_ = true;
        }
        // Missing: this copy's cells are all there is. Unreadable: the file is protected already.
    }
    std::string bytes;
    // This order must match the one in which both readers decode the file.
    SaveStreamCodec::AppendIntCells(bytes, ints);
    SaveStreamCodec::AppendStringCells(bytes, strings);
    if (!ReplaceStoreFile(files, path, "playerData.save", damaged_, bytes)) {
        // A retry is queued only while the storage can still write.
        if (files.CanWrite()) {
            unsaved_ = true;
            files.RetryLater(this, [this] {
                if (unsaved_)
                    SaveInternal();
            });
        }
        return;
    }
    // What the merge took from the file becomes visible to reads only now. The same lists then
    // serve as the last saved state for the next merge.
    intCells = std::move(ints);
    stringCells = std::move(strings);
    savedInts_ = intCells;
    savedStrings_ = stringCells;
    unsaved_ = false;
}

void EasySaveData::LoadInternal() {
    const std::string path = SavePath();
    if (path.empty())
        return;
    // Emptied before reading, so the early returns below leave no record of an earlier load for a
    // later merge to rely on.
    savedInts_.clear();
    savedStrings_.clear();
    std::string bytes;
    const Storage::ReadResult read = Files().Read(path, kMaxFileBytes, bytes);
    using Status = Storage::ReadResult::Status;
    // No file is not an error: nothing is reported and the cells in memory stay as they are.
    if (read.status == Status::Missing)
        return;
    if (read.status == Status::TooLarge) {
        Report("\"" + path + "\" is refused: " + read.why);
        damaged_ = true;
        return;
    }
    if (!read.Ok()) {
        Report("\"" + path + "\" cannot be read: " + read.why +
               "; playing with defaults, and the file is not written over");
        // The content is unknown here rather than bad, so damaged_ is left alone and the storage
        // is told to protect the file.
        Files().Protect(path, "playerData.save cannot be read");
        return;
    }
    std::size_t position = 0;
    std::string error;
    if (!SaveStreamCodec::ReadIntCells(bytes, position, intCells, error)) {
        Report("the integer cells of \"" + path + "\" could not be decoded: " + error);
        damaged_ = true;
        return;
    }
    // The integer reader has moved position past its own cells; text is decoded only if bytes
    // remain.
    if (position < bytes.size() && !SaveStreamCodec::ReadStringCells(bytes, position, stringCells, error)) {
        Report("the text cells of \"" + path + "\" could not be decoded: " + error);
        damaged_ = true;
        return;
    }
    // Reached only after a complete decode, so the saved lists never describe a half-read file.
    savedInts_ = intCells;
    savedStrings_ = stringCells;
}

}  // namespace tumbler
