// The save store's operations, prefixes, time stamps, slots, resets and its file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>

#include "AllocationCounter.h"
#include "Numbered.h"
#include "StoreWorld.h"
#include "shell/SaveStreamCodec.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

using test::StoreWorld;

// Exercises the save store in a world built over a temporary folder, where ending that world and
// building another on the same folder plays the part of an application restart. The static calls
// reach the store through the current world, while `store_` gives the tests its cell lists to fill
// or inspect directly. What reaches the disk is judged by the recorded writes, by the file's bytes
// or by what a restarted store loads. The folder must outlive each world, as a store may still
// write at its end.
class EasySaveDataTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { env_.reset(); }
    // Begins a new run on the same folder, with the given cells standing for those set up in the
    // scene. The old world is ended first: assigning over it would build the new one, and load its
    // file, before the old store had made its last write.
    EasySaveData& Start(std::vector<IntCell> ints = {}, std::vector<StringCell> strings = {}) {
        env_.reset();
        env_ = std::make_unique<StoreWorld>(folder_.path);
        store_ = &env_->AddSaveData(std::move(ints), std::move(strings));
        return *store_;
    }
    // Passes no scene cells, so whatever the lists hold afterwards was read from the file.
    EasySaveData& Restart() { return Start(); }
    std::string SaveFile() const { return folder_.File("playerData.save"); }
    // Counts for the present world; the count begins again at zero with every Start.
    std::size_t Writes() const { return env_->writes.size(); }

    test::TempDir folder_;
    std::unique_ptr<StoreWorld> env_;
    EasySaveData* store_ = nullptr;
};

TEST_F(EasySaveDataTest, AnEmptyStoreYieldsTheDefaults) {
    EXPECT_EQ(EasySaveData::GetIntValue("a", 7), 7);
    EXPECT_EQ(EasySaveData::GetIntValue("a"), 0);
    // A missing text reads as a text and not as std::nullopt, which is what a stored null gives.
    EXPECT_EQ(EasySaveData::GetStringValue("t"), std::optional<std::string>(""));
    // Reading leaves the disk alone: no file appears until something is written.
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
}

TEST_F(EasySaveDataTest, InstanceIsTheStoreUntilItIsDestroyed) {
    EXPECT_EQ(EasySaveData::Instance(), store_);
    env_->world.Destroy(store_->Node());
    env_->world.Step(0.016f);
    EXPECT_EQ(EasySaveData::Instance(), nullptr);
    // Without a store the operations do nothing and yield their defaults.
    EasySaveData::SetIntValue("a", 1, true);
    // The caller's own default still comes back without a store.
    EXPECT_EQ(EasySaveData::GetIntValue("a", 3), 3);
    EXPECT_EQ(EasySaveData::GetStringValue("a"), std::optional<std::string>(""));
    // The same answer as an empty store gives, so a result of 0 does not tell a caller whether a
    // store exists.
    EXPECT_EQ(EasySaveData::FindEmptyNumberedIntSaveSlot("s"), 0);
    EXPECT_EQ(Writes(), 0u);
}

// Replacing keeps a cell's position: "a" stays ahead of "z" after its second set. A null text is
// stored as a value of its own, so the cell for "t" remains in the list and reads back as null.
TEST_F(EasySaveDataTest, SettingAgainReplacesTheValueInPlace) {
    EasySaveData::SetIntValue("a", 1);
    EasySaveData::SetIntValue("z", 5);
    EasySaveData::SetIntValue("a", 2);
    EXPECT_EQ(store_->intCells, (std::vector<IntCell>{{"a", 2}, {"z", 5}}));
    EasySaveData::SetStringValue("t", "x");
    EasySaveData::SetStringValue("u", "y");
    EasySaveData::SetStringValue("t", std::nullopt);
    EXPECT_EQ(store_->stringCells, (std::vector<StringCell>{{"t", std::nullopt}, {"u", "y"}}));
    EXPECT_EQ(EasySaveData::GetStringValue("t"), std::nullopt);
    // Without the save flag the changes stay in memory.
    EXPECT_EQ(Writes(), 0u);
}

// A key that is not there yet counts from zero, so the first add of 5 gives 5 and the second 10.
TEST_F(EasySaveDataTest, AddStartsAtTheValueAndWrapsOnOverflow) {
    EasySaveData::AddIntValue("a", 5);
    EXPECT_EQ(EasySaveData::GetIntValue("a"), 5);
    EasySaveData::AddIntValue("a", 5);
    EXPECT_EQ(EasySaveData::GetIntValue("a"), 10);
    EasySaveData::SetIntValue("m", INT32_MAX);
    EasySaveData::AddIntValue("m", 1);
    // INT32_MAX plus 1 becomes INT32_MIN, and adding -1 goes back. Signed overflow is undefined in
    // C++, so this wrap is a rule the store has to keep by itself.
    EXPECT_EQ(EasySaveData::GetIntValue("m"), INT32_MIN);
    EasySaveData::AddIntValue("m", -1);
    EXPECT_EQ(EasySaveData::GetIntValue("m"), INT32_MAX);
    EXPECT_EQ(store_->intCells.size(), 2u);
}

TEST_F(EasySaveDataTest, OnlyTheFirstCellOfARepeatedKeyIsReadOrChanged) {
    Start({{"k", 1}, {"k", 2}}, {{"s", "first"}, {"s", "second"}});
    EXPECT_EQ(EasySaveData::GetIntValue("k"), 1);
    EasySaveData::SetIntValue("k", 5);
    EasySaveData::AddIntValue("k", 1);
    // The set makes the first cell 5 and the add makes it 6; the second "k" keeps its 2 and stays
    // hidden behind the first.
    EXPECT_EQ(store_->intCells, (std::vector<IntCell>{{"k", 6}, {"k", 2}}));
    EXPECT_EQ(EasySaveData::GetStringValue("s"), std::optional<std::string>("first"));
}

TEST_F(EasySaveDataTest, KeysCarryThePrefixInForce) {
    EasySaveData::SetIntValue("plain", 1);
    // The accessor returns a reference, so the prefix is set by assignment. It applies to calls
    // from here on; the cell "plain" stored earlier keeps its bare key.
    EasySaveData::SaveDataPrefix() = "G1";
    EasySaveData::SetIntValue("score", 3);
    EasySaveData::SetStringValue("name", "n");
    EXPECT_EQ(store_->intCells, (std::vector<IntCell>{{"plain", 1}, {"G1score", 3}}));
    EXPECT_EQ(store_->stringCells[0].Id, "G1name");
    EasySaveData::SaveDataPrefix() = "G2";
    // Under G2 the key looked up is G2score, which no cell has, so the default comes back although
    // G1score is stored.
    EXPECT_EQ(EasySaveData::GetIntValue("score", -9), -9);
    EasySaveData::Save();
    Restart();
    // The restart does not bring G1 back. A caller has to set its prefix again before it finds its
    // cells.
    EXPECT_EQ(EasySaveData::GetIntValue("score", -9), -9);
    EasySaveData::SaveDataPrefix() = "G1";
    EXPECT_EQ(EasySaveData::GetIntValue("score"), 3);
    EXPECT_EQ(EasySaveData::GetStringValue("name"), std::optional<std::string>("n"));
}

// A score display reads its cell every frame: under a prefix too, a read builds no key.
TEST_F(EasySaveDataTest, ReadingACellAllocatesNothing) {
    // Longer than a string can hold without heap memory, so a read that joined prefix and key
    // would have to allocate and be counted.
    EasySaveData::SaveDataPrefix() = "A long prefix, longer than any short-string buffer";
    EasySaveData::SetIntValue("best", 12);
    EasySaveData::SetStringValue("name", "n");
    std::int32_t best = 0;
    std::optional<std::string> name;  // a short text, held in the string itself
    EXPECT_EQ(test::AllocationsIn([&] {
                  best = EasySaveData::GetIntValue("best");
                  name = EasySaveData::GetStringValue("name");
              }),
              0);
    // Checked outside the counted call, so the assertions' own allocations do not matter, and to
    // show that the reads really found their cells.
    EXPECT_EQ(best, 12);
    EXPECT_EQ(name, std::optional<std::string>("n"));
}

// The text is compared with whole stored keys and the prefix in force is not put in front of it.
// With G1 in force, an exact "score" therefore removes nothing, while "G1score" removes that one
// cell.
TEST_F(EasySaveDataTest, ResetByTextMatchesStoredKeysPrefixIncluded) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        bool exact;
        std::vector<IntCell> ints;
        std::vector<std::string> logged;
    };
    const std::vector<IntCell> cells = {{"G1score", 1}, {"G2score", 2}, {"G1highscore", 3}, {"other", 4}};
    // The expected log lines follow the order of removal, integer cells first and then text cells.
    // That is why G1score stands at the end once more: it is also the key of a text cell.
    const std::vector<Case> cases = {
        {"contains",
         "score",
         false,
         {{"other", 4}},
         {"Removing? G1score", "Removing? G2score", "Removing? G1highscore", "Removing? G1score"}},
        {"exact misses prefixed keys", "score", true, cells, {}},
        {"exact",
         "G1score",
         true,
         {{"G2score", 2}, {"G1highscore", 3}, {"other", 4}},
         {"Removing? G1score", "Removing? G1score"}},
        {"the text is not prefixed",
         "G1",
         false,
         {{"G2score", 2}, {"other", 4}},
         {"Removing? G1score", "Removing? G1highscore", "Removing? G1score"}},
    };
    for (const Case& c : cases) {
        Start(cells, {{"G1score", "t"}, {"keep", "k"}});
        EasySaveData::SaveDataPrefix() = "G1";
        // Drops anything logged while the store started, so that only the lines of the reset are
        // compared.
        env_->log.lines.clear();
        EasySaveData::Reset(c.text, c.exact);
        EXPECT_EQ(store_->intCells, c.ints) << c.name;
        EXPECT_EQ(env_->log.lines, c.logged) << c.name;
        // A reset by text changes the lists in memory and leaves the file as it was.
        EXPECT_EQ(Writes(), 0u) << c.name;
    }
}

TEST_F(EasySaveDataTest, ResetWithoutTextEmptiesBothListsAndWritesTheFile) {
    EasySaveData::SetIntValue("a", 1);
    EasySaveData::SetStringValue("b", "x", true);
    // The one write comes from the save flag on "b" and takes "a" along, so the file now holds a
    // cell of each kind.
    ASSERT_EQ(Writes(), 1u);
    EasySaveData::Reset();
    EXPECT_TRUE(store_->intCells.empty());
    EXPECT_TRUE(store_->stringCells.empty());
    // This form writes without being asked to; otherwise the old cells would return with the
    // restart below.
    EXPECT_EQ(Writes(), 2u);
    Restart();
    EXPECT_TRUE(store_->intCells.empty());
    EXPECT_TRUE(store_->stringCells.empty());
}

// The prefix goes in twice: with P in force the year of "t" is kept under PPtYear. The doubling is
// part of the stored keys, so changing it would leave stamps in existing files unread.
TEST_F(EasySaveDataTest, TimeStampsDoubleThePrefixAndWriteOnce) {
    EasySaveData::SaveDataPrefix() = "P";
    const DateTime stamp(2024, 2, 29, 23, 59, 58);
    EasySaveData::SetTimeStamp("t", stamp);
    EXPECT_EQ(store_->intCells, (std::vector<IntCell>{{"PPtYear", 2024},
                                                      {"PPtMonth", 2},
                                                      {"PPtDay", 29},
                                                      {"PPtHour", 23},
                                                      {"PPtMinute", 59},
                                                      {"PPtSecond", 58}}));
    // Six cells change but the file is written once, so a stamp is not left half written between
    // two saves.
    EXPECT_EQ(Writes(), 1u);
    EXPECT_EQ(EasySaveData::GetTimeStamp("t"), stamp);
    Restart();
    EasySaveData::SaveDataPrefix() = "P";
    EXPECT_EQ(EasySaveData::GetTimeStamp("t"), stamp);
    // Stored again later, the same six cells change.
    EasySaveData::SetTimeStamp("t", DateTime(1, 1, 1, 0, 0, 0));
    EXPECT_EQ(store_->intCells.size(), 6u);
    EXPECT_EQ(EasySaveData::GetTimeStamp("t"), DateTime(1, 1, 1, 0, 0, 0));
}

// Each missing part reads as 0, giving a month and day that no calendar has. Callers tell a
// missing stamp by IsValid, not by an exception or a null.
TEST_F(EasySaveDataTest, AMissingTimeStampReadsAsAllZero) {
    const DateTime none = EasySaveData::GetTimeStamp("never");
    EXPECT_EQ(none, DateTime(0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(none.IsValid());
}

TEST_F(EasySaveDataTest, NumberedSlots) {
    EasySaveData::SaveDataPrefix() = "G";
    EXPECT_EQ(EasySaveData::FindEmptyNumberedIntSaveSlot("s"), 0);
    EasySaveData::SetIntValue("s0", 10);
    EasySaveData::SetIntValue("s1", 0);
    // Slot 1 holds 0 and still counts as taken, so the first free one is 2.
    EXPECT_EQ(EasySaveData::FindEmptyNumberedIntSaveSlot("s"), 2);
    EasySaveData::SetIntValue("s0", -1);
    // The value -1 marks an integer slot as free even though its cell is still in the list.
    EXPECT_EQ(EasySaveData::FindEmptyNumberedIntSaveSlot("s"), 0);
    EXPECT_EQ(store_->intCells[0].Id, "Gs0");

    EXPECT_EQ(EasySaveData::FindEmptyNumberedStringSaveSlot("n"), 0);
    EasySaveData::SetStringValue("n0", "a");
    EasySaveData::SetStringValue("n1", "b");
    EasySaveData::SetStringValue("n3", "d");
    // The search stops at the first gap: n0 and n1 are taken, n2 is missing, and n3 beyond it
    // plays no part.
    EXPECT_EQ(EasySaveData::FindEmptyNumberedStringSaveSlot("n"), 2);
    EasySaveData::SetStringValue("n1", "");
    EXPECT_EQ(EasySaveData::FindEmptyNumberedStringSaveSlot("n"), 1);
    EasySaveData::SetStringValue("n1", std::nullopt);
    // A null text frees its slot in the same way as a missing cell does.
    EXPECT_EQ(EasySaveData::FindEmptyNumberedStringSaveSlot("n"), 1);
}

TEST_F(EasySaveDataTest, SaveAndLoadGiveBackBothListsInOrder) {
    std::vector<IntCell> ints = {{"min", INT32_MIN}, {"max", INT32_MAX}, {"ключ 🎲", -1}};
    // The largest product is 299 * 1000003 = 299000897, which fits in 32 bits.
    for (int i = 0; i < 300; ++i)
        ints.emplace_back(test::Numbered("n", i), i * 1000003);
    const std::vector<StringCell> strings = {
        {"absent", std::nullopt}, {"empty", ""}, {"名前", "値 ✓"}, {"long", std::string(50000, 'L')}};
    // Filled directly and not through the setters, so Save has to find the changes in the lists
    // themselves.
    store_->intCells = ints;
    store_->stringCells = strings;
    EasySaveData::Save();
    Restart();
    EXPECT_EQ(store_->intCells, ints);
    EXPECT_EQ(store_->stringCells, strings);
    // The file keeps a null text apart from a missing key; the key is there and reads as null.
    EXPECT_EQ(EasySaveData::GetStringValue("absent"), std::nullopt);
}

TEST_F(EasySaveDataTest, TheSaveFlagWritesTheFile) {
    EasySaveData::SetIntValue("a", 1, false);
    EasySaveData::AddIntValue("a", 1, false);
    EasySaveData::SetStringValue("b", "x", false);
    EXPECT_EQ(Writes(), 0u);
    EasySaveData::SetIntValue("a", 1, true);
    EasySaveData::AddIntValue("a", 1, true);
    EasySaveData::SetStringValue("b", "y", true);
    // One write for each call with the flag set, with no gathering of several changes into one.
    EXPECT_EQ(Writes(), 3u);
    Restart();
    // The flagged set put the value back to 1 before the flagged add, hence 2.
    EXPECT_EQ(EasySaveData::GetIntValue("a"), 2);
    EXPECT_EQ(EasySaveData::GetStringValue("b"), std::optional<std::string>("y"));
}

// The integer stream comes first and the text stream follows directly, with nothing before,
// between or after them. Both halves are appended to one string here to compare the whole file.
TEST_F(EasySaveDataTest, TheFileHoldsExactlyTheTwoStreams) {
    store_->intCells = {{"a", 1}};
    store_->stringCells = {{"b", std::nullopt}};
    EasySaveData::Save();
    std::string expected;
    SaveStreamCodec::AppendIntCells(expected, store_->intCells);
    SaveStreamCodec::AppendStringCells(expected, store_->stringCells);
    std::string bytes;
    ASSERT_TRUE(env_->world.Service<Storage>().ReadFile(SaveFile(), bytes));
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(env_->writes, std::vector<std::string>{SaveFile()});
}

// A write that cannot finish leaves the previous file whole instead of a truncated one.
// A failed write leaves the previous file, and keeps its cells marked: they go with the next write
// of any file that works or, failing that, at the store's end.
TEST_F(EasySaveDataTest, AFailedWriteKeepsThePreviousFileAndItsCellsGoLater) {
    for (const bool freedBeforeTheEnd : {true, false}) {
        SCOPED_TRACE(freedBeforeTheEnd ? "another file written once the disk is freed" : "only the end");
        // Takes away the file of the previous round, so that each round begins without a file to
        // load.
        std::filesystem::remove(SaveFile());
        Restart();
        EasySaveData::SetIntValue("kept", 1, true);
        Storage& storage = env_->world.Service<Storage>();
        storage.SetSyncCall([](int) {
            errno = ENOSPC;  // the flush of the temporary file fails, as on a full disk
            return -1;
        });
        EasySaveData::SetIntValue("later", 2, true);
        EXPECT_TRUE(env_->Logged("could not write"));
        std::string bytes;
        ASSERT_TRUE(storage.ReadFile(SaveFile(), bytes));
        // Decoded straight from the bytes, because the store in memory already holds both cells
        // and could not show what the disk has.
        std::vector<IntCell> onDisk;
        std::size_t position = 0;
        std::string error;
        ASSERT_TRUE(SaveStreamCodec::ReadIntCells(bytes, position, onDisk, error));
        EXPECT_EQ(onDisk, (std::vector<IntCell>{{"kept", 1}}));
        // Puts the real flush back, without which no later write could succeed.
        storage.SetSyncCall([](int fd) { return ::fsync(fd); });
        if (freedBeforeTheEnd) {
            // Writing an unrelated file successfully is what makes the store try its marked cells
            // again; in the other round the retry is left to the end of the world inside Restart.
            ASSERT_TRUE(storage.WriteFileAtomic(folder_.File("replay-000001.replay"), "a game"));
        }
        Restart();
        EXPECT_EQ(store_->intCells, (std::vector<IntCell>{{"kept", 1}, {"later", 2}}));
    }
}

// Two copies on one folder: a write applies the writer's own changes over the file, key by key, so
// each copy's settings survive the other's writes; a key neither changed keeps its value.
TEST_F(EasySaveDataTest, TwoCopiesOnOneFolderKeepEachOthersChanges) {
    EasySaveData::SetIntValue("SoundEnabled", 1);
    EasySaveData::SetIntValue("HapticsEnabled", 1);
    EasySaveData::SetStringValue("name", "x", true);
    // Built after the save above, so this copy loads both settings as 1 and the name as "x".
    StoreWorld other(folder_.path);
    EasySaveData& second = other.AddSaveData();
    // The Internal forms act on the copy they are called on; the static forms would reach the
    // store of the current world.
    store_->SetIntValueInternal("SoundEnabled", 0, true);
    // This copy still holds SoundEnabled as 1, but did not change it, so its write must leave the
    // 0 that the first copy put in the file.
    second.SetIntValueInternal("HapticsEnabled", 0, true);
    second.SetStringValueInternal("title", "t", true);
    // A removal is a change too and has to be applied to the file; a plain merge of cells would
    // bring "name" back from it.
    store_->ResetInternal("name", true);
    store_->SaveInternal();
    second.SaveInternal();
    std::string bytes;
    ASSERT_TRUE(env_->world.Service<Storage>().ReadFile(SaveFile(), bytes));
    std::vector<IntCell> ints;
    std::vector<StringCell> strings;
    std::size_t position = 0;
    std::string error;
    ASSERT_TRUE(SaveStreamCodec::ReadIntCells(bytes, position, ints, error));
    ASSERT_TRUE(SaveStreamCodec::ReadStringCells(bytes, position, strings, error));
    EXPECT_EQ(ints, (std::vector<IntCell>{{"SoundEnabled", 0}, {"HapticsEnabled", 0}}));
    EXPECT_EQ(strings, (std::vector<StringCell>{{"title", "t"}}));
    // The second copy never set SoundEnabled to 0, so it took that value over from the merged file
    // when it wrote.
    EXPECT_EQ(second.intCells, ints) << "the copy holds what it wrote";
}

TEST_F(EasySaveDataTest, TheScenesCellsStandWhenThereIsNoFile) {
    Start({{"start", 3}}, {{"title", "x"}});
    EXPECT_EQ(EasySaveData::GetIntValue("start"), 3);
    EXPECT_EQ(EasySaveData::GetStringValue("title"), std::optional<std::string>("x"));
}

TEST_F(EasySaveDataTest, AFileWithOnlyTheFirstStreamLoadsTheIntegerCells) {
    std::string bytes;
    SaveStreamCodec::AppendIntCells(bytes, {{"i", 4}});
    ASSERT_TRUE(env_->world.Service<Storage>().WriteFileAtomic(SaveFile(), bytes));
    Restart();
    EXPECT_EQ(store_->intCells, (std::vector<IntCell>{{"i", 4}}));
    EXPECT_TRUE(store_->stringCells.empty());
    // The file replaces the scene's cells list by list: it has integers, so the scene's are
    // dropped, but no text stream, so the scene's texts stay.
    Start({{"scene", 1}}, {{"scene", "s"}});
    EXPECT_EQ(store_->intCells, (std::vector<IntCell>{{"i", 4}}));
    EXPECT_EQ(store_->stringCells, (std::vector<StringCell>{{"scene", "s"}}));
    // A file that ends after its first stream is accepted without a message.
    EXPECT_TRUE(env_->log.lines.empty());
}

TEST_F(EasySaveDataTest, LoadReplacesTheListsWithTheFile) {
    EasySaveData::SetIntValue("a", 1, true);
    EasySaveData::SetIntValue("a", 2);
    EasySaveData::SetIntValue("b", 3);
    // Unsaved changes are lost on a load: "a" goes back from 2 to 1 and "b" disappears.
    EasySaveData::Load();
    EXPECT_EQ(store_->intCells, (std::vector<IntCell>{{"a", 1}}));
}

TEST(EasySaveDataNoFolder, NeitherReadsNorWritesWithoutADataFolder) {
    World world;
    World::Scope current(world);
    test::LogCapture log(world.Logger());
    auto& store = world.CreateNode("SaveData").AddComponent<EasySaveData>();
    EXPECT_EQ(store.SavePath(), "");
    EasySaveData::SetIntValue("a", 1, true);
    // The value is kept in memory even though the asked-for write could not take place.
    EXPECT_EQ(EasySaveData::GetIntValue("a"), 1);
    EXPECT_TRUE(log.Contains("EasySaveData: no data folder is set, so the save file is not written"));
}

// The store and its prefix belong to their world: another world beside it sees neither.
TEST_F(EasySaveDataTest, AnotherWorldHasAStoreAndAPrefixOfItsOwn) {
    EasySaveData::SaveDataPrefix() = "G1";
    EasySaveData::SetIntValue("score", 3);
    World other;
    // Makes the other world current to the end of the test, so the static calls and the prefix
    // accessor below refer to it.
    World::Scope inOther(other);
    EXPECT_EQ(EasySaveData::Instance(), nullptr);
    EXPECT_FALSE(EasySaveData::SaveDataPrefix().has_value());
    EasySaveData& otherStore = other.CreateNode("SaveData").AddComponent<EasySaveData>();
    EasySaveData::SetIntValue("score", 5);
    // Stored under the bare key, as the G1 set in the first world has no effect here.
    EXPECT_EQ(otherStore.intCells, (std::vector<IntCell>{{"score", 5}}));
    EXPECT_EQ(store_->intCells, (std::vector<IntCell>{{"G1score", 3}}));
}

}  // namespace
}  // namespace tumbler
