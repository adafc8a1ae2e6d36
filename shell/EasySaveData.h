#pragma once
// The game shell's persistent key/value store: integer cells and text cells under keys prefixed
// with the running game's identifier, kept in "/playerData.save" in the data folder as two
// [MS-NRBF] streams. The file is read at creation and written only when a caller asks. A write reads
// the file again under the data folder's lock and applies this copy's own changes over it, key by
// key (another copy of the game may have stored its own since); a write that fails keeps them, to
// go with the next write that works or when the store ends.
//
// The static operations act on Instance, the one store of the current world (set when it is put on
// its node, before its creation step; cleared when it is destroyed); without a store they do nothing
// and return their defaults.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/DateTime.h"
#include "platform/World.h"
#include "shell/IntCell.h"
#include "shell/StringCell.h"

namespace tumbler {

class EasySaveData;
class Storage;

// One world's store and key prefix, behind EasySaveData's static operations.
struct EasySaveDataState : WorldService {
    explicit EasySaveDataState(World&) {}

    EasySaveData* Instance = nullptr;
    // Put before every id; absent (adding nothing) until a game sets it.
    std::optional<std::string> SaveDataPrefix;
};

class EasySaveData : public Component {
public:
    static EasySaveData* Instance() { return State().Instance; }
    // The current world's prefix, to read or to set.
    static std::optional<std::string>& SaveDataPrefix() { return State().SaveDataPrefix; }
    static constexpr std::string_view kFileName = "/playerData.save";
    // Far above any real save file; a larger one is refused before it is read.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // Insertion order. The scene may fill them before the creation step: they are what the store
    // holds when there is no save file.
    std::vector<IntCell> intCells;
    std::vector<StringCell> stringCells;

    EasySaveData() = default;
    ~EasySaveData() override;
    EasySaveData(const EasySaveData&) = delete;
    EasySaveData& operator=(const EasySaveData&) = delete;

    void OnAttach() override;
    void OnCreate() override;
    void OnDestroy() override;

    static void SetIntValue(std::string_view id, std::int32_t value, bool save = false);
    // Adds with 32-bit wrap-around; a missing cell starts at value.
    static void AddIntValue(std::string_view id, std::int32_t value, bool save = false);
    static std::int32_t GetIntValue(std::string_view id, std::int32_t defaultValue = 0);
    static void SetStringValue(std::string_view id, std::optional<std::string_view> value, bool save = false);
    // "" for a missing key; absent only for a cell whose value is absent.
    static std::optional<std::string> GetStringValue(std::string_view id);
    // Six integer cells id+"Year" ... id+"Second" under the prefix twice; writes the file once.
    static void SetTimeStamp(std::string_view id, const DateTime& stamp);
    static DateTime GetTimeStamp(std::string_view id);
    // The lowest n whose slot id+n is free: missing or holding -1 (integers), empty or absent (texts).
    static std::int32_t FindEmptyNumberedIntSaveSlot(std::string_view id);
    static std::int32_t FindEmptyNumberedStringSaveSlot(std::string_view id);
    // Without a text: empties both lists and writes the file. With one: removes the cells whose
    // stored key contains it (or equals it, when exact), in memory only.
    static void Reset(std::optional<std::string_view> nameContains = std::nullopt, bool exact = false);
    static void Save();
    static void Load();

    void SetIntValueInternal(std::string_view id, std::int32_t value, bool save = false);
    void AddIntValueInternal(std::string_view id, std::int32_t value, bool save = false);
    std::int32_t GetIntValueInternal(std::string_view id, std::int32_t defaultValue = 0) const;
    void SetStringValueInternal(std::string_view id, std::optional<std::string_view> value,
                                bool save = false);
    std::optional<std::string> GetStringValueInternal(std::string_view id) const;
    void SetTimeStampInternal(std::string_view id, const DateTime& stamp);
    DateTime GetTimeStampInternal(std::string_view id) const;
    void ResetInternal(std::optional<std::string_view> nameContains = std::nullopt, bool exact = false);
    void SaveInternal();
    void LoadInternal();

    // The save file's path, or "" when the world has no data folder.
    std::string SavePath() const;

private:
    static EasySaveDataState& State() { return World::Current().Service<EasySaveDataState>(); }
    std::string Key(std::string_view id) const;
    bool IsKeyOf(std::string_view key, std::string_view id) const;
    // The cell of an id (without the prefix), or nullptr.
    IntCell* FindInt(std::string_view id);
    const IntCell* FindInt(std::string_view id) const;
    StringCell* FindString(std::string_view id);
    const StringCell* FindString(std::string_view id) const;
    Storage& Files() const;
    void Report(const std::string& message) const;

    // The file on disk did not decode: it is moved aside before the first write replaces it.
    bool damaged_ = false;
    // The cells as this copy last read or wrote them: what differs from them now is its own change.
    std::vector<IntCell> savedInts_;
    std::vector<StringCell> savedStrings_;
    bool unsaved_ = false;  // a write failed or waits for the host; its cells go with the next one
    EasySaveDataState* m_state = nullptr;  // this store's world's; the world outlives it
};

}  // namespace tumbler
