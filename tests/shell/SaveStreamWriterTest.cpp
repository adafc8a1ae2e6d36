// The writer lays the streams out exactly as .NET's BinaryFormatter does, and what it writes reads
// back unchanged.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Numbered.h"
#include "shell/SaveStreamCodec.h"
#include "support/NrbfBytes.h"

namespace tumbler {
namespace {

using test::NrbfBytes;

// Checks SaveStreamCodec's output from two sides. The layout tests compare it with bytes spelled
// out through NrbfBytes, which catches changes a round trip would miss because the reader accepts
// many layouts. The round trips then read the output back and check both the values and the
// position reached. Ints, Strings and Stats each start from an empty buffer; the last test instead
// appends to a filled one, to show that streams can follow each other.
std::string Ints(const std::vector<IntCell>& cells) {
    std::string out;
    SaveStreamCodec::AppendIntCells(out, cells);
    return out;
}
std::string Strings(const std::vector<StringCell>& cells) {
    std::string out;
    SaveStreamCodec::AppendStringCells(out, cells);
    return out;
}
std::string Stats(const std::vector<StatsList>& lists) {
    std::string out;
    SaveStreamCodec::AppendStatsLists(out, lists);
    return out;
}

// Byte for byte what the framework's formatter writes for the same lists (ids in the order objects
// are met, one metadata record per class, spare capacity as null runs).
TEST(SaveStreamWriter, IntCellsMatchTheFrameworkLayout) {
    NrbfBytes b;
    b.Header(1).Library(2).List(1, "IntCell", 2, 3, 2);
    // Two cells sit in a capacity of 4, so two nulls follow the references. The list, library and
    // array hold ids 1 to 3, the cells 4 and 5, and the keys 6 and 7.
    b.ClassArray(3, 4, "IntCell", 2).Ref(4).Ref(5).Nulls256(2);
    b.IntCellRecord(4, 2).Text(6, "a").I32(1);
    b.ClassWithId(5, 4).Text(7, "bb").I32(-2);
    b.End();
    EXPECT_EQ(Ints({{"a", 1}, {"bb", -2}}), b.bytes);
}

TEST(SaveStreamWriter, StringCellsMatchTheFrameworkLayout) {
    NrbfBytes b;
    b.Header(1).Library(2).List(1, "StringCell", 2, 3, 2);
    b.ClassArray(3, 4, "StringCell", 2).Ref(4).Ref(5).Nulls256(2);
    // An absent value becomes ObjectNull and uses up no id, so the next texts are 7 and 8.
    b.StringCellRecord(4, 2).Text(6, "k").Null();
    b.ClassWithId(5, 4).Text(7, "k2").Text(8, "v");
    b.End();
    EXPECT_EQ(Strings({{"k", std::nullopt}, {"k2", "v"}}), b.bytes);
}

TEST(SaveStreamWriter, AnEmptyListHasAnArrayOfLengthZero) {
    NrbfBytes b;
    // The capacity of an empty list is 0, not 4, so there are no null slots to write.
    b.Header(1).Library(2).List(1, "IntCell", 2, 3, 0).ClassArray(3, 0, "IntCell", 2).End();
    EXPECT_EQ(Ints({}), b.bytes);
}

TEST(SaveStreamWriter, StatsListsAreWrittenBreadthFirstAndShareTheEmptyArray) {
    NrbfBytes b;
    b.Header(1).Library(2).List(1, "StatsList", 2, 3, 4);
    b.ClassArray(3, 4, "StatsList", 2).Ref(4).Ref(5).Ref(6).Ref(7);
    b.U8(5).I32(4).Str("StatsList").I32(2).Str("ListId").Str("stats").U8(1).U8(3);
    // Ids are given out when an object is first mentioned: "all" is 8 and its list 9, though that
    // list's record comes only after all four StatsList records.
    b.Str(NrbfBytes::ListName("IntCell")).I32(2).Text(8, "all").Ref(9);
    b.ClassWithId(5, 4).Text(10, "session").Ref(11);
    b.ClassWithId(6, 4).Text(12, "game").Ref(13);
    b.ClassWithId(7, 4).Text(14, "more").Ref(15);
    // A list of IntCell is another class than the root's list of StatsList, so record 9 carries
    // metadata of its own, which lists 11, 13 and 15 reuse. _size and _version both equal the
    // number of cells.
    b.ListRecord(9, "IntCell", 2).Ref(16).I32(2).I32(2);
    b.ClassWithId(11, 9).Ref(17).I32(0).I32(0);
    b.ClassWithId(13, 9).Ref(17).I32(0).I32(0);  // the same empty array
    b.ClassWithId(15, 9).Ref(18).I32(5).I32(5);
    b.ClassArray(16, 4, "IntCell", 2).Ref(19).Ref(20).Nulls256(2);
    b.ClassArray(17, 0, "IntCell", 2);
    b.ClassArray(18, 8, "IntCell", 2).Ref(21).Ref(22).Ref(23).Ref(24).Ref(25).Nulls256(3);
    b.IntCellRecord(19, 2).Text(26, "x").I32(3);
    b.ClassWithId(20, 19).Text(27, "max_x").I32(3);
    // Cells take 21 to 25 and their keys 28 to 32: for i = 2, cell 23 has text 30, "2".
    for (int i = 0; i < 5; ++i)
        b.ClassWithId(21 + i, 19).Text(28 + i, std::to_string(i)).I32(i);
    b.End();

    StatsList all("all");
    all.stats = {{"x", 3}, {"max_x", 3}};
    StatsList more("more");
    for (int i = 0; i < 5; ++i)
        more.stats.emplace_back(std::to_string(i), i);
    EXPECT_EQ(Stats({all, StatsList("session"), StatsList("game"), more}), b.bytes);
}

// Capacity grows like the framework's list (4, 8, 16, ...), and the spare slots become ObjectNull,
// ObjectNullMultiple256 or ObjectNullMultiple by their number.
TEST(SaveStreamWriter, SpareCapacityUsesEachKindOfNullRun) {
    struct Case {
        int count;
        std::string tail;
    };
    const std::vector<Case> cases = {
        {3, NrbfBytes().Null().bytes},               // capacity 4
        {5, NrbfBytes().Nulls256(3).bytes},          // capacity 8
        {4, ""},                                     // full
        {600, NrbfBytes().Nulls(1024 - 600).bytes},  // capacity 1024
    };
    for (const Case& c : cases) {
        std::vector<IntCell> cells;
        for (int i = 0; i < c.count; ++i)
            cells.emplace_back(test::Numbered("k", i), i);
        const std::string bytes = Ints(cells);
        // The tail of the array: its last reference, then the nulls, then the first cell's record.
        NrbfBytes last;
        // Cell ids start at 4, so the last of five cells is 8 = 3 + 5. The reference before the
        // tail and the 5 that opens the first cell's record fix both ends, so a null run that is
        // too long, too short or split does not match.
        last.Ref(3 + c.count).Raw(c.tail).U8(5);
        EXPECT_NE(bytes.find(last.bytes), std::string::npos) << c.count << " cells";
    }
}

TEST(SaveStreamWriter, MalformedUtf8IsRepairedSoTheFileStaysReadable) {
    const std::string bytes = Ints({{std::string("bad\xff\xc0key"), 1}});
    std::vector<IntCell> back;
    std::string error;
    std::size_t pos = 0;
    ASSERT_TRUE(SaveStreamCodec::ReadIntCells(bytes, pos, back, error)) << error;
    ASSERT_EQ(back.size(), 1u);
    // Each bad byte turns into its own U+FFFD, three bytes long; the two are not merged into one.
    EXPECT_EQ(back[0].Id, "bad\xEF\xBF\xBD\xEF\xBF\xBDkey");
}

// --- round trips ---------------------------------------------------------------------------------

std::vector<IntCell> ManyInts(int n) {
    // Values run from -1000000 upwards and turn positive at i = 127. Even 1500 cells stay far
    // below the limit of int.
    std::vector<IntCell> cells;
    for (int i = 0; i < n; ++i)
        cells.emplace_back("cell" + std::to_string(i), i * 7919 - 1000000);
    return cells;
}

TEST(SaveStreamRoundTrip, IntCells) {
    // The explicit length 10 keeps the zero byte inside the key; without it the string would end
    // at "nul". ManyInts(300) leaves 212 of 512 slots spare and ManyInts(1500) 548 of 2048, so
    // both kinds of counted null run are read back.
    const std::vector<std::vector<IntCell>> cases = {
        {},
        {{"one", 1}},
        {{"min", INT32_MIN}, {"max", INT32_MAX}, {"minus", -1}, {"zero", 0}},
        {{"", 5}, {"dup", 1}, {"dup", 2}},  // empty key; a repeated key keeps both
        {{"Größe ✓ 日本語 🎲", 42}, {std::string("nul\0in key", 10), 3}},
        {{std::string(100000, 'k'), 9}},  // a length prefix of three bytes
        ManyInts(300),
        ManyInts(1500),
    };
    for (const auto& cells : cases) {
        const std::string bytes = Ints(cells);
        std::vector<IntCell> back = {{"stale", 1}};
        std::string error;
        std::size_t pos = 0;
        ASSERT_TRUE(SaveStreamCodec::ReadIntCells(bytes, pos, back, error)) << error;
        EXPECT_EQ(pos, bytes.size());
        EXPECT_EQ(back, cells);
    }
}

TEST(SaveStreamRoundTrip, StringCells) {
    std::vector<StringCell> many;
    for (int i = 0; i < 400; ++i) {
        // Every third value is absent, so cells that use two text ids mix with cells that use one.
        many.emplace_back(test::Numbered("s", i),
                          i % 3 == 0 ? std::nullopt : std::optional<std::string>(test::Numbered("v", i)));
    }
    // Absent and empty values must stay apart: one is a null record, the other a text of length
    // zero.
    const std::vector<std::vector<StringCell>> cases = {
        {},
        {{"absent", std::nullopt}, {"empty", ""}, {"text", "value"}},
        {{"ключ", "значение ✓"}, {"emoji", "🎲🎯"}},
        {{"long", std::string(70000, 'v')}},
        many,
    };
    for (const auto& cells : cases) {
        const std::string bytes = Strings(cells);
        std::vector<StringCell> back;
        std::string error;
        std::size_t pos = 0;
        ASSERT_TRUE(SaveStreamCodec::ReadStringCells(bytes, pos, back, error)) << error;
        EXPECT_EQ(pos, bytes.size());
        EXPECT_EQ(back, cells);
    }
}

TEST(SaveStreamRoundTrip, StatsLists) {
    StatsList all("all");
    all.stats = {{"games", 12}, {"max_score", INT32_MAX}, {"loss", INT32_MIN}};
    StatsList unicode("ñ-list");
    unicode.stats = ManyInts(70);
    const std::vector<std::vector<StatsList>> cases = {
        {},
        {StatsList("all"), StatsList("session"), StatsList("game")},
        {all, StatsList("session"), unicode, StatsList("")},
    };
    for (const auto& lists : cases) {
        const std::string bytes = Stats(lists);
        std::vector<StatsList> back;
        std::string error;
        std::size_t pos = 0;
        ASSERT_TRUE(SaveStreamCodec::ReadStatsLists(bytes, pos, back, error)) << error;
        EXPECT_EQ(pos, bytes.size());
        EXPECT_EQ(back, lists);
    }
}

TEST(SaveStreamRoundTrip, TwoStreamsBackToBackReadInTurn) {
    std::string file = Ints({{"a", 1}});
    const std::size_t firstEnd = file.size();
    // Appending must leave the first stream untouched. Ids hold only within one message, so the
    // second read may not rely on objects from the first.
    SaveStreamCodec::AppendStringCells(file, {{"b", "x"}});
    std::size_t pos = 0;
    std::string error;
    std::vector<IntCell> ints;
    std::vector<StringCell> strings;
    // The same pos goes into both reads, so the second starts where the first stopped.
    ASSERT_TRUE(SaveStreamCodec::ReadIntCells(file, pos, ints, error)) << error;
    EXPECT_EQ(pos, firstEnd);
    ASSERT_TRUE(SaveStreamCodec::ReadStringCells(file, pos, strings, error)) << error;
    EXPECT_EQ(pos, file.size());
    EXPECT_EQ(ints, (std::vector<IntCell>{{"a", 1}}));
    EXPECT_EQ(strings, (std::vector<StringCell>{{"b", "x"}}));
}

}  // namespace
}  // namespace tumbler
