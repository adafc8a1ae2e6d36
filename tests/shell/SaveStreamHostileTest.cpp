// Whatever the bytes, reading fails cleanly: no crash, no read past the end, no runaway memory or
// recursion, a reason, and the output untouched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/SaveStreamCodec.h"
#include "support/NrbfBytes.h"

namespace tumbler {
namespace {

using test::NrbfBytes;

// A valid stream of two cells built in pieces, so that each case can swap one piece for a fault.
struct Pieces {
    // The ids are fixed across the pieces: 1 is the root list the header names, 2 the library, 3
    // the array, 4 and 5 the cells, 6 and 7 their keys. Faults below work by pointing one of these
    // at the wrong thing.
    std::string head = NrbfBytes().Header(1).Library(2).bytes;
    // The arguments after the class name are the library, the object that _items refers to, and
    // _size.
    std::string list = NrbfBytes().List(1, "IntCell", 2, 3, 2).bytes;
    // Four slots for a _size of 2: two references, then a run of two nulls for the spare capacity,
    // so a run of 3 would already overshoot.
    std::string array = NrbfBytes().ClassArray(3, 4, "IntCell", 2).Ref(4).Ref(5).Nulls256(2).bytes;
    std::string cell4 = NrbfBytes().IntCellRecord(4, 2).Text(6, "a").I32(1).bytes;
    // Borrows its class layout from object 4, so it must come after cell4, and a case that changes
    // the members there has to rewrite the values here as well.
    std::string cell5 = NrbfBytes().ClassWithId(5, 4).Text(7, "b").I32(2).bytes;
    std::string end = NrbfBytes().End().bytes;
    std::string All() const { return head + list + array + cell4 + cell5 + end; }
};

// One stream to refuse; the name only labels a failed expectation.
struct Hostile {
    const char* name;
    std::string bytes;
};

std::vector<Hostile> Cases() {
    std::vector<Hostile> v;
    // Each case starts from fresh pieces, so faults never add up and a refusal comes from the
    // change made here.
    auto with = [&](const char* name, auto change) {
        Pieces p;
        change(p);
        v.push_back({name, p.All()});
    };
    v.push_back({"an empty stream", ""});
    with("no header", [](Pieces& p) { p.head = NrbfBytes().Library(2).bytes; });
    with("format version 2.0", [](Pieces& p) { p.head = NrbfBytes().Header(1, 2, 0).Library(2).bytes; });
    // By this point the list and both cells are complete; the stream must still be refused for
    // what follows them.
    with("an unknown record type at the top", [](Pieces& p) { p.end = NrbfBytes().U8(0x20).End().bytes; });
    with("an unknown record type for a value",
         [](Pieces& p) { p.cell5 = NrbfBytes().ClassWithId(5, 4).U8(0x33).bytes; });
    with("a method call record", [](Pieces& p) { p.end = NrbfBytes().U8(21).I32(0).End().bytes; });
    with("a second header inside", [](Pieces& p) { p.end = NrbfBytes().Header(1).End().bytes; });
    // Every object is intact, but none has the id 99.
    with("the root is missing", [](Pieces& p) { p.head = NrbfBytes().Header(99).Library(2).bytes; });
    with("no MessageEnd", [](Pieces& p) { p.end.clear(); });
    with("a negative member count",
         [](Pieces& p) { p.cell4 = NrbfBytes().U8(5).I32(4).Str("IntCell").I32(-1).bytes; });
    // One name follows a count of 2^31 - 1, so memory must not be set aside on the word of the
    // count.
    with("a huge member count", [](Pieces& p) {
        p.cell4 = NrbfBytes().U8(5).I32(4).Str("IntCell").I32(0x7fffffff).Str("Id").bytes;
    });
    with("a negative array length",
         [](Pieces& p) { p.array = NrbfBytes().ClassArray(3, -1, "IntCell", 2).bytes; });
    // Two references for a million slots; the few records left in the stream cannot fill the rest.
    with("a huge array length and no elements",
         [](Pieces& p) { p.array = NrbfBytes().ClassArray(3, 1000000, "IntCell", 2).Ref(4).Ref(5).bytes; });
    // The array stands after the finished list and nothing refers to it, yet its length still has
    // to be checked: 2^31 - 1 four-byte integers would be almost 8 GiB.
    with("a huge primitive array",
         [](Pieces& p) { p.end = NrbfBytes().U8(15).I32(30).I32(0x7fffffff).U8(8).End().bytes; });
    // 0x10000 × 0x10000 is 2^32, which wraps to 0 in 32 bits and would pass for an empty array.
    with("array dimensions whose product overflows", [](Pieces& p) {
        p.array = NrbfBytes().U8(7).I32(3).U8(2).I32(2).I32(0x10000).I32(0x10000).U8(2).bytes;
    });
    with("array rank 0", [](Pieces& p) { p.array = NrbfBytes().U8(7).I32(3).U8(0).I32(0).U8(4).bytes; });
    with("a huge array rank",
         [](Pieces& p) { p.array = NrbfBytes().U8(7).I32(3).U8(2).I32(0x7fffffff).bytes; });
    with("an unknown array shape",
         [](Pieces& p) { p.array = NrbfBytes().U8(7).I32(3).U8(9).I32(1).I32(4).bytes; });
    // A text record written by hand, because Text would give the right length: 0x7f promises 127
    // bytes, and only "bb" and the end record remain.
    with("a string length past the end",
         [](Pieces& p) { p.cell5 = NrbfBytes().ClassWithId(5, 4).U8(6).I32(7).U8(0x7f).Raw("bb").bytes; });
    // Each prefix byte carries seven bits, lowest first: four times 0xff gives 28 one bits and
    // 0x0f four more, so the length is 2^32 - 1, or -1 if held in a signed 32-bit integer.
    with("a string length of 2^32", [](Pieces& p) {
        p.cell5 =
            NrbfBytes().ClassWithId(5, 4).U8(6).I32(7).U8(0xff).U8(0xff).U8(0xff).U8(0xff).U8(0x0f).bytes;
    });
    // The bytes spell the small length 1, padded with empty groups. The fault is the prefix
    // itself, since five bytes are enough for any 32-bit length.
    with("a six-byte length prefix", [](Pieces& p) {
        p.cell5 = NrbfBytes()
                      .ClassWithId(5, 4)
                      .U8(6)
                      .I32(7)
                      .U8(0x81)
                      .U8(0x80)
                      .U8(0x80)
                      .U8(0x80)
                      .U8(0x80)
                      .U8(0)
                      .bytes;
    });
    // In order: an overlong form, a surrogate, a continuation byte with no lead, a code point
    // above U+10FFFF after valid letters, and a three-byte character cut after two.
    for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\x80", "ab\xf5\x80\x80\x80", "\xe2\x82"}) {
        Pieces p;
        p.cell5 = NrbfBytes().ClassWithId(5, 4).Text(7, bad).I32(2).bytes;
        v.push_back({"malformed UTF-8 in a text", p.All()});
    }
    with("malformed UTF-8 in a class name", [](Pieces& p) {
        // The literal is split because a hex escape takes every hex digit after it: joined, the
        // "Ce" of "Cell" would become part of \xff.
        p.cell4 = NrbfBytes()
                      .IntCellRecord(4, 2,
                                     "Int\xff"
                                     "Cell")
                      .Text(6, "a")
                      .I32(1)
                      .bytes;
    });
    with("a reference to an unknown id",
         [](Pieces& p) { p.cell5 = NrbfBytes().ClassWithId(5, 4).Ref(42).I32(2).bytes; });
    // Id 9 does exist, but only at the end of the stream, so its kind can be checked no earlier
    // than when the reference is resolved.
    with("_items refers forward to a text", [](Pieces& p) {
        p.list = NrbfBytes().List(1, "IntCell", 2, 9, 2).bytes;
        p.end = NrbfBytes().Text(9, "x").End().bytes;
    });
    with("_items refers to the list itself",
         [](Pieces& p) { p.list = NrbfBytes().List(1, "IntCell", 2, 1, 2).bytes; });
    // The reference is met while cell 5 is still being read, so the object it names is unfinished
    // and contains itself.
    with("a cell's key refers to the cell",
         [](Pieces& p) { p.cell5 = NrbfBytes().ClassWithId(5, 4).Ref(5).I32(2).bytes; });
    // A cycle through the root: the list holds the array, whose second item is the list again.
    with("an item refers to the root list", [](Pieces& p) {
        p.array = NrbfBytes().ClassArray(3, 4, "IntCell", 2).Ref(4).Ref(1).Nulls256(2).bytes;
    });
    // With id 4 used twice, the array's reference to 5 has no target either.
    with("a duplicate object id",
         [](Pieces& p) { p.cell5 = NrbfBytes().ClassWithId(4, 4).Text(7, "b").I32(2).bytes; });
    with("a duplicate text id",
         [](Pieces& p) { p.cell5 = NrbfBytes().ClassWithId(5, 4).Text(6, "b").I32(2).bytes; });
    // Appended rather than assigned, so the first definition of library 2 stays valid and the
    // second one clashes with it.
    with("a duplicate library id", [](Pieces& p) { p.head += NrbfBytes().Library(2, "Again").bytes; });
    with("a null run past the array's end", [](Pieces& p) {
        p.array = NrbfBytes().ClassArray(3, 4, "IntCell", 2).Ref(4).Ref(5).Nulls256(3).bytes;
    });
    // Two slots are already filled, and 2 + 0x7fffffff overflows a signed 32-bit sum; the run has
    // to be compared with the slots left instead.
    with("a long null run past the array's end", [](Pieces& p) {
        p.array = NrbfBytes().ClassArray(3, 4, "IntCell", 2).Ref(4).Ref(5).Nulls(0x7fffffff).bytes;
    });
    with("a negative null run", [](Pieces& p) {
        p.array = NrbfBytes().ClassArray(3, 4, "IntCell", 2).Ref(4).Ref(5).Nulls(-2).bytes;
    });
    // The run of 2 after it fills the array exactly, so a check of the total alone would miss the
    // empty run.
    with("an empty null run", [](Pieces& p) {
        p.array = NrbfBytes().ClassArray(3, 4, "IntCell", 2).Ref(4).Ref(5).Nulls256(0).Nulls256(2).bytes;
    });
    // A run of two would cover exactly the key and the Value, but runs stand for array elements,
    // not for members.
    with("a null run for a class member",
         [](Pieces& p) { p.cell5 = NrbfBytes().ClassWithId(5, 4).Nulls256(2).bytes; });
    with("_size larger than the array",
         [](Pieces& p) { p.list = NrbfBytes().List(1, "IntCell", 2, 3, 5).bytes; });
    with("a negative _size", [](Pieces& p) { p.list = NrbfBytes().List(1, "IntCell", 2, 3, -1).bytes; });
    with("_size as a text", [](Pieces& p) {
        // Written out by hand because List gives _size as an integer. The type bytes of all three
        // members come first, then the extra details of those that need any, then the values: the
        // reference, the text "2" and the version.
        p.list = NrbfBytes()
                     .U8(4)
                     .I32(1)
                     .Str(NrbfBytes::ListName("IntCell"))
                     .I32(3)
                     .Str("_items")
                     .Str("_size")
                     .Str("_version")
                     .U8(4)
                     .U8(1)
                     .U8(0)
                     .Str("IntCell[]")
                     .I32(2)
                     .U8(8)
                     .Ref(3)
                     .Text(30, "2")
                     .I32(2)
                     .bytes;
    });
    with("a list without _size", [](Pieces& p) {
        p.list =
            NrbfBytes().U8(2).I32(1).Str(NrbfBytes::ListName("IntCell")).I32(1).Str("_items").Ref(3).bytes;
    });
    // The array and the cells still follow, but with _items null nothing ties them to the list.
    with("a list of two items without an array",
         [](Pieces& p) { p.list = NrbfBytes().UntypedListRecord(1, "IntCell").Null().I32(2).I32(2).bytes; });
    // Both cells lose the member, as the second takes its layout from the first.
    with("a cell without a Value", [](Pieces& p) {
        p.cell4 = NrbfBytes().U8(5).I32(4).Str("IntCell").I32(1).Str("Id").U8(1).I32(2).Text(6, "a").bytes;
        p.cell5 = NrbfBytes().ClassWithId(5, 4).Text(7, "b").bytes;
    });
    // The texts "1" and "2" look like numbers, but a Value is not converted from text.
    with("a Value that is a text", [](Pieces& p) {
        p.cell4 = NrbfBytes()
                      .U8(5)
                      .I32(4)
                      .Str("IntCell")
                      .I32(2)
                      .Str("Id")
                      .Str("Value")
                      .U8(1)
                      .U8(1)
                      .I32(2)
                      .Text(6, "a")
                      .Text(8, "1")
                      .bytes;
        p.cell5 = NrbfBytes().ClassWithId(5, 4).Text(7, "b").Text(9, "2").bytes;
    });
    // The 64-bit values are written as low and high halves, 1 and 0 here. They would fit an Int32,
    // so the refusal rests on the declared type, not on the size of the number.
    with("a Value that is an Int64", [](Pieces& p) {
        p.cell4 = NrbfBytes()
                      .U8(5)
                      .I32(4)
                      .Str("IntCell")
                      .I32(2)
                      .Str("Id")
                      .Str("Value")
                      .U8(1)
                      .U8(0)
                      .U8(9)
                      .I32(2)
                      .Text(6, "a")
                      .I32(1)
                      .I32(0)
                      .bytes;
        p.cell5 = NrbfBytes().ClassWithId(5, 4).Text(7, "b").I32(2).I32(0).bytes;
    });
    // Here the key is the member at fault; the Value is still a proper Int32.
    with("a key that is an Int32", [](Pieces& p) {
        p.cell4 = NrbfBytes()
                      .U8(5)
                      .I32(4)
                      .Str("IntCell")
                      .I32(2)
                      .Str("Id")
                      .Str("Value")
                      .U8(0)
                      .U8(0)
                      .U8(8)
                      .U8(8)
                      .I32(2)
                      .I32(1)
                      .I32(1)
                      .bytes;
        p.cell5 = NrbfBytes().ClassWithId(5, 4).I32(2).I32(2).bytes;
    });
    with("a primitive of kind String",
         [](Pieces& p) { p.cell5 = NrbfBytes().ClassWithId(5, 4).U8(8).U8(18).Str("b").I32(2).bytes; });
    // Such a member has no bytes of its own, so the record ends after the key.
    with("a member of primitive kind Null", [](Pieces& p) {
        p.cell4 = NrbfBytes()
                      .U8(5)
                      .I32(4)
                      .Str("IntCell")
                      .I32(2)
                      .Str("Id")
                      .Str("Value")
                      .U8(1)
                      .U8(0)
                      .U8(17)
                      .I32(2)
                      .Text(6, "a")
                      .bytes;
    });
    with("an unknown member type", [](Pieces& p) {
        p.cell4 = NrbfBytes()
                      .U8(5)
                      .I32(4)
                      .Str("IntCell")
                      .I32(2)
                      .Str("Id")
                      .Str("Value")
                      .U8(1)
                      .U8(8)
                      .I32(2)
                      .Text(6, "a")
                      .bytes;
    });
    // Both cells are well-formed text cells, a null text included; they only disagree with the
    // array and list, which still say IntCell.
    with("an item of another class", [](Pieces& p) {
        p.cell4 = NrbfBytes().StringCellRecord(4, 2).Text(6, "a").Text(8, "1").bytes;
        p.cell5 = NrbfBytes().ClassWithId(5, 4).Text(7, "b").Null().bytes;
    });
    // List, array and cells all agree on StringCell, so the stream is consistent and wrong only
    // for a caller that asks for integer cells.
    with("a root that is a list of text cells", [](Pieces& p) {
        p.list = NrbfBytes().List(1, "StringCell", 2, 3, 2).bytes;
        p.array = NrbfBytes().ClassArray(3, 4, "StringCell", 2).Ref(4).Ref(5).Nulls256(2).bytes;
        p.cell4 = NrbfBytes().StringCellRecord(4, 2).Text(6, "a").Text(8, "1").bytes;
        p.cell5 = NrbfBytes().ClassWithId(5, 4).Text(7, "b").Null().bytes;
    });
    // "IntCellar" begins with "IntCell", so comparing only the start of the class name would let
    // it through.
    with("a root that is a list of something else",
         [](Pieces& p) { p.list = NrbfBytes().List(1, "IntCellar", 2, 3, 2).bytes; });
    // In this case and the next two the objects are untouched; the header names the cell, the
    // array or a key as the root instead of the list.
    with("a root that is a cell", [](Pieces& p) { p.head = NrbfBytes().Header(4).Library(2).bytes; });
    with("a root that is the array", [](Pieces& p) { p.head = NrbfBytes().Header(3).Library(2).bytes; });
    with("a root that is a text", [](Pieces& p) { p.head = NrbfBytes().Header(6).Library(2).bytes; });
    // Its length of 2 matches _size, so only the kind of array is wrong.
    with("a root list whose items are a primitive array",
         [](Pieces& p) { p.array = NrbfBytes().U8(15).I32(3).I32(2).U8(8).I32(1).I32(2).bytes; });
    // 2 × 2 gives four slots, filled exactly by two references and two nulls; the rank is the only
    // fault.
    with("a root list whose items are a two-dimensional array", [](Pieces& p) {
        p.array = NrbfBytes().U8(7).I32(3).U8(2).I32(2).I32(2).I32(2).U8(2).Ref(4).Ref(5).Nulls256(2).bytes;
    });
    with("ClassWithId of unknown metadata",
         [](Pieces& p) { p.cell5 = NrbfBytes().ClassWithId(5, 77).Text(7, "b").I32(2).bytes; });
    // Id 6 is already known when this is read, so finding the id is not enough: it must belong to
    // an object with a class layout.
    with("ClassWithId that names a text as metadata",
         [](Pieces& p) { p.cell5 = NrbfBytes().ClassWithId(5, 6).Text(7, "b").I32(2).bytes; });
    // The list, the array and the first cell all name library 2, while only 9 is defined.
    with("a library that is never defined",
         [](Pieces& p) { p.head = NrbfBytes().Header(1).Library(9).bytes; });
    {
        // Boxes nested inline a hundred deep.
        NrbfBytes b;
        b.Header(1).Library(2);
        // Each box's single member is the next box's record, written in place, so a reader that
        // descends by calling itself goes one level deeper per box.
        for (int i = 0; i < 100; ++i)
            b.U8(5).I32(100 + i).Str("Box").I32(1).Str("inner").U8(2).I32(2);
        b.Null().End();
        v.push_back({"objects nested a hundred deep", b.bytes});
    }
    {
        // One long text shared by many cells would make far more data than the file holds.
        NrbfBytes b;
        // 20000 cells × 60000 bytes of key come to 1.2 GB once each cell owns its copy, from a
        // stream of about half a megabyte.
        const int cells = 20000;
        b.Header(1).Library(2).List(1, "IntCell", 2, 3, cells).ClassArray(3, cells, "IntCell", 2);
        // Cell ids start at 10 to stay clear of the list, the library, the array and the shared
        // text, which is 5.
        for (int i = 0; i < cells; ++i)
            b.Ref(10 + i);
        b.IntCellRecord(10, 2).Text(5, std::string(60000, 'x')).I32(0);
        for (int i = 1; i < cells; ++i)
            b.ClassWithId(10 + i, 10).Ref(5).I32(i);
        b.End();
        v.push_back({"a text shared by so many cells that it would expand far past the file", b.bytes});
    }
    return v;
}

TEST(SaveStreamHostile, EachDamagedStreamIsRefusedWithAReason) {
    for (const Hostile& c : Cases()) {
        // Filled beforehand, so that a reader that clears or partly fills the output before
        // failing is caught.
        std::vector<IntCell> cells = {{"kept", 1}};
        std::string error;
        // Just past the three bytes of "pad"; a failed read must leave the position there.
        std::size_t pos = 3;
        const std::string bytes = "pad" + c.bytes;  // streams need not start at the file's start
        EXPECT_FALSE(SaveStreamCodec::ReadIntCells(bytes, pos, cells, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(pos, 3u) << c.name;
        EXPECT_EQ(cells, (std::vector<IntCell>{{"kept", 1}})) << c.name;
    }
}

// Guards the cases above: if the unchanged pieces were refused too, every case would pass without
// testing its own fault. It also shows that the null slots beyond _size do not become cells.
TEST(SaveStreamHostile, TheBaseOfTheCasesIsValid) {
    const std::string bytes = Pieces().All();
    std::vector<IntCell> cells;
    std::string error;
    std::size_t pos = 0;
    ASSERT_TRUE(SaveStreamCodec::ReadIntCells(bytes, pos, cells, error)) << error;
    EXPECT_EQ(cells, (std::vector<IntCell>{{"a", 1}, {"b", 2}}));
}

// The table of cases accepts any reason; this one requires the depth limit to be what stops the
// read.
TEST(SaveStreamHostile, DeepNestingIsRefusedAsSuch) {
    NrbfBytes b;
    // The root is the outermost box, 100, so a missing root cannot be the reason given.
    b.Header(100).Library(2);
    for (int i = 0; i < 100; ++i)
        b.U8(5).I32(100 + i).Str("Box").I32(1).Str("inner").U8(2).I32(2);
    b.Null().End();
    std::vector<IntCell> cells;
    std::string error;
    std::size_t pos = 0;
    EXPECT_FALSE(SaveStreamCodec::ReadIntCells(b.bytes, pos, cells, error));
    EXPECT_NE(error.find("nested too deep"), std::string::npos) << error;
}

// Every proper prefix of a stream is a truncated stream, for each of the three stream kinds.
TEST(SaveStreamHostile, TruncationAtAnyByteFails) {
    std::string ints;
    // The non-ASCII key makes some cuts fall inside a character, as the check mark does in the
    // text cells.
    SaveStreamCodec::AppendIntCells(ints, {{"a", 1}, {"ключ", -2}, {"c", 3}});
    std::string strings;
    SaveStreamCodec::AppendStringCells(strings, {{"a", std::nullopt}, {"b", "✓"}});
    StatsList all("all");
    all.stats = {{"x", 1}, {"max_x", 1}};
    std::string stats;
    SaveStreamCodec::AppendStatsLists(stats, {all, StatsList("session"), StatsList("game")});

    // Stops one short of the full size, since the whole stream is valid and would be read.
    for (std::size_t n = 0; n < ints.size(); ++n) {
        std::vector<IntCell> out;
        std::string error;
        std::size_t pos = 0;
        EXPECT_FALSE(SaveStreamCodec::ReadIntCells(std::string_view(ints).substr(0, n), pos, out, error))
            << n;
    }
    for (std::size_t n = 0; n < strings.size(); ++n) {
        std::vector<StringCell> out;
        std::string error;
        std::size_t pos = 0;
        EXPECT_FALSE(
            SaveStreamCodec::ReadStringCells(std::string_view(strings).substr(0, n), pos, out, error))
            << n;
    }
    for (std::size_t n = 0; n < stats.size(); ++n) {
        std::vector<StatsList> out;
        std::string error;
        std::size_t pos = 0;
        EXPECT_FALSE(SaveStreamCodec::ReadStatsLists(std::string_view(stats).substr(0, n), pos, out, error))
            << n;
    }
}

// Any single damaged byte either still decodes to lists that write and read back the same, or is
// refused; the sanitizers watch for the rest.
TEST(SaveStreamHostile, EverySingleByteDamageIsHandled) {
    StatsList all("all");
    all.stats = {{"x", 1}, {"max_x", 1}};
    std::string stats;
    SaveStreamCodec::AppendStatsLists(stats, {all, StatsList("session"), StatsList("game")});
    int refused = 0;
    for (std::size_t i = 0; i < stats.size(); ++i) {
        // Zero, one and the largest byte, plus 0x7f and 0x80 on either side of the bit that
        // continues a length prefix. Where the byte already has the value, the stream is unchanged
        // and simply decodes.
        for (int value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
            std::string damaged = stats;
            damaged[i] = static_cast<char>(value);
            std::vector<StatsList> out;
            std::string error;
            std::size_t pos = 0;
            if (!SaveStreamCodec::ReadStatsLists(damaged, pos, out, error)) {
                EXPECT_FALSE(error.empty());
                ++refused;
                continue;
            }
            // The lists are compared, not the bytes: damage may decode to different names or
            // numbers, and what matters is that the writer can store whatever the reader accepted.
            std::string again;
            SaveStreamCodec::AppendStatsLists(again, out);
            std::vector<StatsList> back;
            // The first read moved the position on, and the new stream starts at 0.
            pos = 0;
            ASSERT_TRUE(SaveStreamCodec::ReadStatsLists(again, pos, back, error)) << error;
            EXPECT_EQ(back, out);
        }
    }
    // Without a single refusal, the check for a reason above would never have run.
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace tumbler
