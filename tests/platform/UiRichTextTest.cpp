/*
 * Checks that tagged text is split into runs with an optional size and colour, and that a label
 * resolves those runs against its own settings. The parser tests are tables of source, plain text
 * and expected runs, compared by one shared helper. The label tests go through SetText, then read
 * the runs back with the label's size and colour filled in where no tag gave one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/World.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLabel.h"

namespace tumbler {
namespace {

constexpr ColorF kRed{1, 0, 0, 1};
constexpr ColorF kWhite{1, 1, 1, 1};

// An empty size or colour means that no tag was in force, which leaves the value to the label.
struct ExpectedRun {
    std::string text;
    std::optional<float> size;
    std::optional<ColorF> color;
};

// source is also printed with a failure, to tell which row went wrong.
struct ParseCase {
    const char* source;
    std::string plain;
    std::vector<ExpectedRun> runs;
};

// The count is an ASSERT because the loop indexes both lists. It leaves only this helper, so the
// caller carries on with its next case.
void ExpectRuns(const RichText& rich, const ParseCase& c) {
    EXPECT_EQ(rich.Plain(), c.plain) << c.source;
    ASSERT_EQ(rich.Runs().size(), c.runs.size()) << c.source;
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        const TextRun& run = rich.Runs()[i];
        EXPECT_EQ(rich.RunText(run), c.runs[i].text) << c.source << " run " << i;
        EXPECT_EQ(run.size, c.runs[i].size) << c.source << " run " << i;
        EXPECT_EQ(run.color, c.runs[i].color) << c.source << " run " << i;
    }
}

TEST(UiRichText, TagsSplitTheTextIntoRuns) {
    // Size and colour nest separately: closing the colour in "<color=red><size=30>x</color>y"
    // leaves size 30 open for the y. A closing tag brings back the enclosing value, and a tag left
    // open holds to the end of the text.
    const ParseCase cases[] = {
        {"", "", {}},
        {"12", "12", {{"12", {}, {}}}},
        {"<size=9>\n<size=74>12", "\n12", {{"\n", 9.0f, {}}, {"12", 74.0f, {}}}},
        {"a<size=20>b</size>c", "abc", {{"a", {}, {}}, {"b", 20.0f, {}}, {"c", {}, {}}}},
        {"<size=10><size=20>a</size>b</size>c", "abc", {{"a", 20.0f, {}}, {"b", 10.0f, {}}, {"c", {}, {}}}},
        {"<size=9.5>a", "a", {{"a", 9.5f, {}}}},
        {"<color=#FF0000>red</color> plain", "red plain", {{"red", {}, kRed}, {" plain", {}, {}}}},
        {"<color=red><size=30>x</color>y", "xy", {{"x", 30.0f, kRed}, {"y", 30.0f, {}}}},
        {"<size=9></size>ab", "ab", {{"ab", {}, {}}}},  // an empty tag pair leaves one run
        {"x</size></color>y", "xy", {{"xy", {}, {}}}},  // closing tags with nothing open are dropped
    };
    // One parser object serves all the rows, so each Parse must also drop what the row before left
    // behind.
    RichText rich;
    for (const ParseCase& c : cases) {
        rich.Parse(c.source);
        ExpectRuns(rich, c);
    }
}

TEST(UiRichText, UnknownOrBadTagsAreShownAsTyped) {
    const char* literal[] = {
        "<b>bold</b>",
        "<size=abc>x",
        "<size=-3>x",
        "<size=>x",
        "<color=#12345>x",
        "<color=#GG0000>x",
        "<color=nope>x",
        "a < b > c",
        "unterminated <size=9",
        "<size = 9>x",
        "<>",
    };
    RichText rich;
    for (const char* source : literal) {
        rich.Parse(source);
        // A rejected tag stays in the text, so the source is at once the plain text and the single
        // untagged run.
        ExpectRuns(rich, {source, source, {{source, {}, {}}}});
    }
    // A stray '<' does not swallow the real tag after it.
    rich.Parse("a<<size=9>b");
    ExpectRuns(rich, {"a<<size=9>b", "a<b", {{"a<", {}, {}}, {"b", 9.0f, {}}}});
}

struct ColorCase {
    const char* value;
    std::optional<ColorF> expected;
};

TEST(UiRichText, ColoursFromHexAndNames) {
    // Short forms double each digit, so the alpha 8 in "#F008" becomes 88 hex, which is 136. Names
    // match in either case; a wrong digit count or an unknown name gives no colour.
    const ColorCase cases[] = {
        {"#FF0000", kRed},
        {"#ff000080", ColorF(1, 0, 0, 128 / 255.0f)},
        {"#F00", kRed},
        {"#F008", ColorF(1, 0, 0, 136 / 255.0f)},
        {"White", kWhite},
        {"ORANGE", ColorF(1, 165 / 255.0f, 0, 1)},
        {"grey", ColorF(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1)},
        {"#", std::nullopt},
        {"#1234567", std::nullopt},
        {"rouge", std::nullopt},
    };
    for (const ColorCase& c : cases)
        EXPECT_EQ(RichText::ParseColor(c.value), c.expected) << c.value;

    RichText rich;
    rich.Parse("<COLOR=\"red\">a</Color><color='#FFFFFF'>b");
    // Quotes around a value and capitals in a tag name are accepted. The first field is only a
    // label for failure messages.
    ExpectRuns(rich, {"quoted", "ab", {{"a", {}, kRed}, {"b", {}, kWhite}}});
}

class UiTextLabel : public ::testing::Test {
protected:
    World world;
    // Must stay below world, since members are initialised in the order they are declared and this
    // one is created in it.
    TextLabel& label = world.CreateNode("Points").AddComponent<TextLabel>();
};

TEST_F(UiTextLabel, PointsLabelHasASmallFirstLineAboveTheNumber) {
    // Differs from both tagged sizes, which shows that a tag's size replaces the label's and isn't
    // relative to it.
    label.fontSize = 50.0f;
    label.SetText("<size=9>\n<size=74>" + std::to_string(12));
    EXPECT_EQ(label.Text(), "<size=9>\n<size=74>12");
    EXPECT_EQ(label.DisplayText(), "\n12");
    ASSERT_EQ(label.Runs().size(), 2u);
    EXPECT_FLOAT_EQ(label.RunSize(label.Runs()[0]), 9.0f);
    EXPECT_FLOAT_EQ(label.RunSize(label.Runs()[1]), 74.0f);
}

TEST_F(UiTextLabel, UntaggedRunsFollowTheLabelsSizeAndColourWithoutReparsing) {
    label.SetText("a<color=red>b");
    // Set after the text on purpose: runs without a tag look the value up when asked, so no new
    // SetText is needed.
    label.fontSize = 20.0f;
    label.color = ColorF(0, 0, 1, 0.5f);
    ASSERT_EQ(label.Runs().size(), 2u);
    EXPECT_FLOAT_EQ(label.RunSize(label.Runs()[0]), 20.0f);
    EXPECT_EQ(label.RunColor(label.Runs()[0]), ColorF(0, 0, 1, 0.5f));
    // A tagged colour fades with the label.
    EXPECT_EQ(label.RunColor(label.Runs()[1]), ColorF(1, 0, 0, 0.5f));
}

TEST_F(UiTextLabel, NewTextReplacesTheRuns) {
    label.SetText("<size=9>a");
    label.SetText("plain");
    ASSERT_EQ(label.Runs().size(), 1u);
    EXPECT_EQ(label.RunText(label.Runs()[0]), "plain");
    EXPECT_FALSE(label.Runs()[0].size.has_value());
    // Empty text gives no runs at all, not one empty run, so callers can't count on a first run.
    label.SetText("");
    EXPECT_TRUE(label.Runs().empty());
    EXPECT_EQ(label.DisplayText(), "");
}

TEST_F(UiTextLabel, ClonesCarryTheTextAndRuns) {
    label.SetText("<color=red>x");
    SceneNode& copy = world.Clone(label.Node());
    const TextLabel* cloned = copy.GetComponent<TextLabel>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->Text(), "<color=red>x");
    ASSERT_EQ(cloned->Runs().size(), 1u);
    // The run is read through the clone's own methods, so its runs have to fit the text that it
    // carries.
    EXPECT_EQ(cloned->RunText(cloned->Runs()[0]), "x");
    EXPECT_EQ(cloned->RunColor(cloned->Runs()[0]), kRed);
}

}  // namespace
}  // namespace tumbler
