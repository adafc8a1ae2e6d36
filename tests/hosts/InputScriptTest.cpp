/*
 * Checks how InputScript::Parse turns lines of a time, an action and, for some actions, a name
 * into a list sorted by time. Each action keeps its source line number, and a failed parse gives
 * no script but fills ScriptError with a line and a message.
 */
#include <gtest/gtest.h>

#include "hosts/headless/InputScript.h"

using namespace tumbler;

TEST(InputScript, ParsesEveryActionWithCommentsAndBlankLines) {
    ScriptError err;
    auto script = InputScript::Parse(
        "# warm-up\n"
        "1.5 down\n"
        "\n"
        "2 up   # let go\n"
        "0.25 tap\r\n"
        "3 button ReviveButton\n"
        "4 toggle ButtonSound\n"
        "5 key P\n"
        "6 button Two Words",
        err);
    ASSERT_TRUE(script) << err.line << ": " << err.message;
    ASSERT_EQ(script->actions.size(), 7u);
    // Sorted by time; the tap of line 5 comes first.
    EXPECT_EQ(script->actions[0].kind, ScriptAction::Kind::Tap);
    EXPECT_EQ(script->actions[0].line, 5);
    EXPECT_DOUBLE_EQ(script->actions[1].time, 1.5);
    EXPECT_EQ(script->actions[3].arg, "ReviveButton");
    EXPECT_EQ(script->actions[4].kind, ScriptAction::Kind::Toggle);
    EXPECT_EQ(script->actions[5].arg, "P");
    // The name runs to the end of the line, inner space included, and the last line needs no
    // newline.
    EXPECT_EQ(script->actions[6].arg, "Two Words");
}

TEST(InputScript, FirstBadLineIsReportedWithItsNumber) {
    struct Case {
        const char* text;
        int line;
        const char* fragment;
    } cases[] = {
        {"1 down\nsoon up\n", 2, "expected a time"},
        {"-1 down\n", 1, "expected a time"},
        {"nan down\n", 1, "expected a time"},
        {"1 jump\n", 1, "unknown action \"jump\""},
        {"1\n", 1, "unknown action \"\""},
        {"1 button\n", 1, "needs a name"},
        {"1 tap now\n", 1, "takes nothing after it"},
        {"1 down\n2 down\n# fine\n3 key\n4 oops\n", 4, "needs a name"},
    };
    for (const Case& c : cases) {
        ScriptError err;
        EXPECT_FALSE(InputScript::Parse(c.text, err)) << c.text;
        EXPECT_EQ(err.line, c.line) << c.text;
        EXPECT_NE(err.message.find(c.fragment), std::string::npos) << c.text << " -> " << err.message;
    }
}

// Sorting must be stable, or a press and release at the same time could swap.
TEST(InputScript, EqualTimesKeepFileOrder) {
    ScriptError err;
    auto script = InputScript::Parse("1 down\n1 up\n1 down\n", err);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->actions[0].line, 1);
    EXPECT_EQ(script->actions[1].line, 2);
    EXPECT_EQ(script->actions[2].line, 3);
}
