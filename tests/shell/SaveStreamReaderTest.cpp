// The reader takes any valid stream of the list shape, not only the ones our writer makes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/SaveStreamCodec.h"
#include "support/NrbfBytes.h"

namespace tumbler {
namespace {

using test::NrbfBytes;

// Feeds SaveStreamCodec's readers with streams built record by record through NrbfBytes, to pin
// down how much freedom of layout they must accept. Variants() pairs each byte string with the
// cells it must yield, and one test puts them all through the same checks; two more cover bytes
// after the end of the message and nested stats lists. Ids tie the records together: Ref(4) stands
// for the object defined under id 4, whether that record comes earlier or later.
struct Variant {
    const char* name;
    std::string bytes;
    std::vector<IntCell> expected;
};

std::vector<Variant> Variants() {
    std::vector<Variant> v;
    {
        // Texts first at the top level, the cells before the list, the array last.
        NrbfBytes b;
        // Both keys exist before any cell uses them, so cells 4 and 5 take them by reference. The
        // list's own reference to array 3 still points ahead.
        b.Header(1).Library(2).Text(10, "a").Text(11, "b");
        b.IntCellRecord(4, 2).Ref(10).I32(1).ClassWithId(5, 4).Ref(11).I32(2);
        b.List(1, "IntCell", 2, 3, 2).ClassArray(3, 2, "IntCell", 2).Ref(4).Ref(5).End();
        v.push_back({"records in another order", b.bytes, {{"a", 1}, {"b", 2}}});
    }
    {
        NrbfBytes b;
        b.Header(1)
            .Library(2)
            .List(1, "IntCell", 2, 3, 3)
            .ClassArray(3, 3, "IntCell", 2)
            .Ref(4)
            .Ref(5)
            .Ref(6);
        b.IntCellRecord(4, 2)
            .Text(7, "k")
            .I32(1)
            .ClassWithId(5, 4)
            .Ref(7)
            .I32(2)
            .ClassWithId(6, 4)
            .Ref(7)
            .I32(3)
            .End();
        v.push_back({"a text given again as a MemberReference", b.bytes, {{"k", 1}, {"k", 2}, {"k", 3}}});
    }
    {
        NrbfBytes b;
        // _size is 2, but the array declares 306 slots, which the two references and the three
        // null records fill exactly. The run of 300 needs ObjectNullMultiple, as
        // ObjectNullMultiple256 holds its count in one byte.
        b.Header(1).Library(2).List(1, "IntCell", 2, 3, 2).ClassArray(3, 2 + 1 + 3 + 300, "IntCell", 2);
        b.Ref(4).Ref(5).Null().Nulls256(3).Nulls(300);
        b.IntCellRecord(4, 2).Text(6, "a").I32(1).ClassWithId(5, 4).Text(7, "b").I32(2).End();
        v.push_back({"spare capacity in all three null runs", b.bytes, {{"a", 1}, {"b", 2}}});
    }
    {
        const std::string lib =
            "Game.Saves, Version=3.1.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef";
        NrbfBytes b;
        // The last integer is the list's _version: 99 against a _size of 1 must not change which
        // cells come out.
        b.Header(1).Library(7, lib).ListRecord(1, "IntCell", 7, lib).Ref(3).I32(1).I32(99);
        b.ClassArray(3, 1, "IntCell", 7).Ref(4).IntCellRecord(4, 7).Text(5, "x").I32(-5).End();
        v.push_back({"another library name and version", b.bytes, {{"x", -5}}});
    }
    {
        NrbfBytes b;
        b.Header(1).Library(2).List(1, "Game.Data.IntCell", 2, 3, 2).ClassArray(3, 2, "Game.Data.IntCell", 2);
        b.Ref(4).Ref(5).IntCellRecord(4, 2, "Game.Data.IntCell").Text(6, "n").I32(1);
        b.IntCellRecord(5, 2, "Outer+IntCell").Text(7, "m").I32(2).End();
        v.push_back({"namespaced and nested class names", b.bytes, {{"n", 1}, {"m", 2}}});
    }
    {
        // No member types: the reader knows the integers of its classes, and they come raw.
        NrbfBytes b;
        b.Header(1).UntypedListRecord(1, "IntCell").Ref(3).I32(1).I32(1);
        b.Library(2).ClassArray(3, 1, "IntCell", 2).Ref(4);
        // Record type 3, ClassWithMembers, names the members but gives no type bytes. The key is
        // still a text record, while -7 is four bare bytes that nothing in the stream announces as
        // an integer.
        b.U8(3).I32(4).Str("IntCell").I32(2).Str("Id").Str("Value").I32(2).Text(6, "u").I32(-7).End();
        v.push_back({"records without member types", b.bytes, {{"u", -7}}});
    }
    {
        // A member typed Object may carry its integer as a MemberPrimitiveTyped record.
        NrbfBytes b;
        b.Header(1).Library(2).List(1, "IntCell", 2, 3, 1).ClassArray(3, 1, "IntCell", 2).Ref(4);
        // Type bytes 1 and 2 mean String and Object. An Object member holds a record, so 12 comes
        // with its own type tag.
        b.U8(5)
            .I32(4)
            .Str("IntCell")
            .I32(2)
            .Str("Id")
            .Str("Value")
            .U8(1)
            .U8(2)
            .I32(2)
            .Text(6, "o")
            .PrimInt32(12)
            .End();
        v.push_back({"an integer boxed in an Object member", b.bytes, {{"o", 12}}});
    }
    {
        NrbfBytes b;
        b.Header(1).Library(2).List(1, "IntCell", 2, 3, 2).ClassArray(3, 2, "IntCell", 2);
        b.IntCellRecord(4, 2).Text(6, "a").I32(1).ClassWithId(5, 4).Text(7, "b").I32(2).End();
        v.push_back({"cells written inline in the array", b.bytes, {{"a", 1}, {"b", 2}}});
    }
    {
        NrbfBytes b;
        b.Header(1).Library(2).List(1, "IntCell", 2, 3, 1).ClassArray(3, 1, "IntCell", 2).Ref(4);
        // Type bytes 0, 0, 1 mean Primitive, Primitive, String; then 8 (Int32) and 1 (Boolean)
        // detail Value and Extra. The values keep that order, so Extra's single byte must be
        // skipped at its right width, or the key would be looked for in the wrong place.
        b.U8(5)
            .I32(4)
            .Str("IntCell")
            .I32(3)
            .Str("Value")
            .Str("Extra")
            .Str("Id")
            .U8(0)
            .U8(0)
            .U8(1)
            .U8(8)
            .U8(1)
            .I32(2);
        b.I32(9).U8(1).Text(6, "z").End();
        v.push_back({"members in another order and one more member", b.bytes, {{"z", 9}}});
    }
    {
        NrbfBytes b;
        b.Header(1).Library(2).List(1, "IntCell", 2, 3, 1).ClassArray(3, 1, "IntCell", 2);
        // The library record stands between the array's header and its only element without
        // filling the slot; cell 4 does that.
        b.Library(9, "Other, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null").IntCellRecord(4, 9);
        b.Text(6, "l").I32(4).End();
        v.push_back({"a library defined right before the record that needs it", b.bytes, {{"l", 4}}});
    }
    {
        NrbfBytes b;
        b.Header(1).Library(2).List(1, "IntCell", 2, 3, 2).U8(16).I32(3).I32(2).Ref(4).Ref(5);
        b.IntCellRecord(4, 2).Text(6, "a").I32(1).ClassWithId(5, 4).Text(7, "b").I32(2).End();
        v.push_back({"items as an ArraySingleObject", b.bytes, {{"a", 1}, {"b", 2}}});
    }
    {
        // Elements past _size are not items, whatever they are.
        NrbfBytes b;
        // Slot two holds a text and slot three refers to id 77, which no record defines. With
        // _size 1 neither may cause an error.
        b.Header(1)
            .Library(2)
            .List(1, "IntCell", 2, 3, 1)
            .ClassArray(3, 3, "IntCell", 2)
            .Ref(4)
            .Text(8, "junk")
            .Ref(77);
        b.IntCellRecord(4, 2).Text(6, "a").I32(1).End();
        v.push_back({"elements past _size are ignored", b.bytes, {{"a", 1}}});
    }
    {
        NrbfBytes b;
        b.Header(1)
            .Library(2)
            .List(1, "IntCell", 2, 3, 3)
            .ClassArray(3, 3, "IntCell", 2)
            .Ref(4)
            .Null()
            .Ref(5);
        // The null in the array drops its slot, so three slots give two cells; the null in place
        // of cell 4's key keeps the cell, with an empty Id.
        b.IntCellRecord(4, 2).Null().I32(1).ClassWithId(5, 4).Text(7, "b").I32(2).End();
        v.push_back({"a null item is skipped and a null key reads as empty", b.bytes, {{"", 1}, {"b", 2}}});
    }
    {
        // The same cell twice is legal; it reads as two equal cells.
        NrbfBytes b;
        b.Header(1).Library(2).List(1, "IntCell", 2, 3, 2).ClassArray(3, 2, "IntCell", 2).Ref(4).Ref(4);
        b.IntCellRecord(4, 2).Text(6, "s").I32(8).End();
        v.push_back({"one cell referenced twice", b.bytes, {{"s", 8}, {"s", 8}}});
    }
    {
        NrbfBytes b;
        // One record covers all 2147483647 slots. Reserving memory by the declared length would
        // take gigabytes, so storage has to follow the cells actually found.
        b.Header(1).Library(2).List(1, "IntCell", 2, 3, 0x7fffffff).ClassArray(3, 0x7fffffff, "IntCell", 2);
        b.Nulls(0x7fffffff).End();
        v.push_back({"a vast array of nulls costs nothing", b.bytes, {}});
    }
    {
        NrbfBytes b;
        b.Header(-3).Library(-2).List(-3, "IntCell", -2, 0, 1).ClassArray(0, 1, "IntCell", -2).Ref(-9);
        b.IntCellRecord(-9, -2).Text(-10, "neg").I32(1).End();
        v.push_back({"zero and negative ids", b.bytes, {{"neg", 1}}});
    }
    return v;
}

TEST(SaveStreamReader, AcceptsEveryValidVariantOfTheShape) {
    for (const Variant& c : Variants()) {
        // The stale cell shows whether reading replaces the old content, even when the variant
        // holds no cells.
        std::vector<IntCell> cells = {{"stale", 1}};
        std::string error;
        std::size_t pos = 0;
        EXPECT_TRUE(SaveStreamCodec::ReadIntCells(c.bytes, pos, cells, error)) << c.name << ": " << error;
        EXPECT_EQ(pos, c.bytes.size()) << c.name;
        EXPECT_EQ(cells, c.expected) << c.name;
    }
}

TEST(SaveStreamReader, StopsAtMessageEndAndLeavesWhatFollows) {
    std::string bytes;
    SaveStreamCodec::AppendIntCells(bytes, {{"a", 1}});
    const std::size_t end = bytes.size();
    bytes += "trailing";
    std::vector<IntCell> cells;
    std::string error;
    std::size_t pos = 0;
    ASSERT_TRUE(SaveStreamCodec::ReadIntCells(bytes, pos, cells, error)) << error;
    EXPECT_EQ(pos, end);
}

TEST(SaveStreamReader, StatsListsFromAnotherWriter) {
    // Texts shared between lists, one empty array shared by two lists, a null stats list, a
    // StatsList class in a namespace, the lists' own record kinds in an unusual order.
    NrbfBytes b;
    b.Header(1).Library(2, "Peer, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
    b.Text(20, "score");
    b.List(1, "StatsList", 2, 3, 3).ClassArray(3, 8, "Stats.StatsList", 2).Ref(4).Ref(5).Ref(6).Nulls256(5);
    // ListId has type 1 (String) and stats type 3 (SystemClass), which is followed by the class
    // name alone, without a library id. The 2 after it is the library of StatsList itself.
    b.U8(5).I32(4).Str("Stats.StatsList").I32(2).Str("ListId").Str("stats").U8(1).U8(3);
    b.Str(NrbfBytes::ListName("IntCell")).I32(2).Text(7, "all").Ref(8);
    b.ClassWithId(5, 4).Text(9, "session").Ref(10);
    b.ClassWithId(6, 4).Text(11, "game").Null();
    b.ListRecord(10, "IntCell", 2).Ref(13).I32(0).I32(7);
    // List 8 belongs to "all": it leads to array 12, then cell 14, whose key is text 20 from the
    // top of the stream, giving {"score", 77}. It borrows its metadata from list 10, which belongs
    // to "session".
    b.ClassWithId(8, 10).Ref(12).I32(1).I32(1);
    b.ClassArray(12, 1, "IntCell", 2).Ref(14).ClassArray(13, 0, "IntCell", 2);
    b.IntCellRecord(14, 2).Ref(20).I32(77).End();
    std::vector<StatsList> lists;
    std::string error;
    std::size_t pos = 0;
    ASSERT_TRUE(SaveStreamCodec::ReadStatsLists(b.bytes, pos, lists, error)) << error;
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].ListId, "all");
    EXPECT_EQ(lists[0].stats, (std::vector<IntCell>{{"score", 77}}));
    EXPECT_EQ(lists[1].ListId, "session");
    EXPECT_TRUE(lists[1].stats.empty());
    EXPECT_EQ(lists[2].ListId, "game");
    // A null list reads the same as the present but empty one of "session".
    EXPECT_TRUE(lists[2].stats.empty());
}

}  // namespace
}  // namespace tumbler
