// The one command line of the window and the headless runner: what each front end takes, what both
// refuse and in which words, --help and --version wherever they stand, the usage text, and names
// looked up without regard to case.

#include "hosts/options/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunnerTestSupport.h"
#include "scene/content/ContentLoader.h"

namespace tumbler {
namespace {

constexpr FrontEnd kBothFrontEnds[] = {FrontEnd::Window, FrontEnd::Runner};

const char* Named(FrontEnd f) {
    return f == FrontEnd::Window ? "window" : "runner";
}

// The refusal, or "" when the line was taken.
std::string Refusal(const std::vector<std::string>& args, FrontEnd frontEnd) {
    // Starts empty so that the check below can tie the two results together: a refused line must
    // carry a message, and an accepted one must leave none.
    std::string error;
    const auto line = CommandLine::Parse(args, frontEnd, error);
    EXPECT_EQ(line.has_value(), error.empty());
    return line ? "" : error;
}

// Each expected text is written once and compared for both front ends, so a wording that differs
// between them fails for one of the two.
TEST(CommandLine, BothFrontEndsRefuseTheSameValuesInTheSameWords) {
    struct Case {
        std::vector<std::string> args;
        const char* refusal;
    };
    // The long number is 2 to the power 64, one more than an unsigned 64-bit seed can hold. An
    // option name after --seed counts as a missing value, while -1 is read as a value and refused
    // as one. The clashes with --replay are refused whether the other option stands before it or
    // after it.
    const Case cases[] = {
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed: expected a whole number >= 0, found \"-1\""},
        {{"--seed", "12abc"}, "--seed: expected a whole number >= 0, found \"12abc\""},
        {{"--seed", "+5"}, "--seed: expected a whole number >= 0, found \"+5\""},
        {{"--seed", "18446744073709551616"},
         "--seed: expected a whole number >= 0, found \"18446744073709551616\""},
        {{"--seed", "--fps", "30"}, "--seed needs a value"},
        {{"--fps", "0"}, "--fps: expected a frame rate from 1 to 10000, found \"0\""},
        {{"--fps", "nan"}, "--fps: expected a frame rate from 1 to 10000, found \"nan\""},
        {{"--fps", " 30"}, "--fps: expected a frame rate from 1 to 10000, found \" 30\""},
        {{"--seconds", "-1"}, "--seconds: expected seconds from 0 to 10000000, found \"-1\""},
        {{"--seconds", "inf"}, "--seconds: expected seconds from 0 to 10000000, found \"inf\""},
        {{"--data-dir", ""}, "--data-dir: expected a folder, found \"\""},
        {{"--input", ""}, "--input: expected a file, found \"\""},
        {{"--replay", ""}, "--replay: expected a replay link or file, found \"\""},
        {{"--input"}, "--input needs a value"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"extra"}, "unknown option \"extra\""},
        {{"--replay", "r.replay", "--seed", "3"},
         "--seed does not go with --replay: the replay decides the run"},
        {{"--autoplay", "--replay", "r.replay"},
         "--autoplay does not go with --replay: the replay decides the run"},
        {{"--replay", "r.replay", "--input", "s.txt"},
         "--input does not go with --replay: the replay decides the run"},
    };
    for (const Case& c : cases) {
        for (FrontEnd f : kBothFrontEnds)
            EXPECT_EQ(Refusal(c.args, f), c.refusal) << Named(f) << ", " << c.args[0];
    }
}

TEST(CommandLine, AnOptionOfTheOtherFrontEndSaysWhichOneTakesIt) {
    // The value 1 suits all three: a count for --frames and --games, a file name for --trace.
    for (const char* runners : {"--frames", "--games", "--trace"}) {
        EXPECT_EQ(Refusal({runners, "1"}, FrontEnd::Window),
                  std::string(runners) +
                      " is the headless runner's (tumbler --headless); the window does not take it");
        EXPECT_EQ(Refusal({runners, "1"}, FrontEnd::Runner), "");
    }
    // The first element spells out its type because the loop deduces the list's element type from
    // it; bare nested braces give nothing to deduce from.
    for (std::vector<std::string> window : {std::vector<std::string>{"--size", "540x960"},
                                            {"--screenshot", "a.png"},
                                            {"--theme", "Gear"},
                                            {"--scheme", "Candy"},
                                            {"--demo"},
                                            {"--pitch", "30"},
                                            {"--rig-z", "-40"},
                                            {"--fov", "60"}}) {
        EXPECT_EQ(Refusal(window, FrontEnd::Runner),
                  window[0] +
                      " is the window's (tumbler without --headless); the headless runner does not take it");
        // The same arguments must pass here, which shows that the runner's refusal was about the
        // option and not its value.
        EXPECT_EQ(Refusal(window, FrontEnd::Window), "") << window[0];
    }
    // The first refusal is the one told.
    EXPECT_EQ(Refusal({"--size", "1x1", "--seed", "x"}, FrontEnd::Runner),
              "--size is the window's (tumbler without --headless); the headless runner does not take it");
}

TEST(CommandLine, BothFrontEndsTakeTheSameValues) {
    for (FrontEnd f : kBothFrontEnds) {
        std::string error;
        // The exponent form 1e2 is a valid frame rate and must come out as 100.
        auto line = CommandLine::Parse({"--seed", "0", "--fps", "1e2", "--seconds", "2.5", "--data-dir", "d",
                                        "--input", "s.txt", "--autoplay"},
                                       f, error);
        ASSERT_TRUE(line) << Named(f) << ": " << error;
        // The seed is optional, so 0 must arrive as a value that is present; the empty line at the
        // end of this loop shows the other state, no seed at all.
        EXPECT_EQ(line->seed, 0u) << "0 is a seed like any other";
        EXPECT_EQ(line->fps, 100.0);
        EXPECT_EQ(line->seconds, 2.5);
        EXPECT_EQ(line->dataDir, "d");
        EXPECT_EQ(line->inputFile, "s.txt");
        EXPECT_TRUE(line->autoplay);
        // The largest unsigned 64-bit value, one below the number refused in the table above, must
        // come through without rounding.
        line = CommandLine::Parse({"--seed", "18446744073709551615"}, f, error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->seed, 18446744073709551615u);
        line = CommandLine::Parse({}, f, error);
        ASSERT_TRUE(line) << error;
        EXPECT_FALSE(line->seed.has_value());
        EXPECT_FALSE(line->fps.has_value());
    }
}

TEST(CommandLine, HelpAndVersionAnswerWhereverTheyStandAndOverAnyRefusal) {
    for (FrontEnd f : kBothFrontEnds) {
        // Help is tried alone, after a good option, before a bad value and after an unknown
        // option. Parse must therefore not stop at the first refusal before it has looked for
        // --help.
        for (std::vector<std::string> args : {std::vector<std::string>{"--help"},
                                              {"--seed", "4", "--help"},
                                              {"--help", "--seed", "-1"},
                                              {"--bogus", "--help", "--version"}}) {
            std::string error;
            auto line = CommandLine::Parse(args, f, error);
            ASSERT_TRUE(line) << Named(f) << ": " << error;
            EXPECT_TRUE(line->help) << Named(f);
        }
        std::string error;
        auto line = CommandLine::Parse({"--seed", "4", "--version"}, f, error);
        ASSERT_TRUE(line) << error;
        EXPECT_TRUE(line->version);
        // Asking for the version alone must not switch on help as well.
        EXPECT_FALSE(line->help);
        // As another option's value it is that value: a file may be called anything.
        line = CommandLine::Parse({"--input", "--help"}, f, error);
        ASSERT_TRUE(line) << error;
        EXPECT_FALSE(line->help);
        EXPECT_EQ(line->inputFile, "--help");
    }
}

TEST(CommandLine, TheUsageListsEachOptionOnceWithTheFrontEndsThatTakeIt) {
    const std::string usage = CommandLine::Usage();
    // The first text is the option with its placeholder just as the usage prints it, the second
    // the word in the column of takers. A new or renamed option needs its row changed here too.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"--seed N", "both"},       {"--fps F", "both"},         {"--seconds S", "both"},
        {"--frames N", "runner"},   {"--games N", "runner"},     {"--data-dir DIR", "both"},
        {"--input FILE", "both"},   {"--autoplay", "both"},      {"--replay LINK-OR-FILE", "both"},
        {"--trace FILE", "runner"}, {"--size WxH", "window"},    {"--screenshot FILE", "window"},
        {"--theme NAME", "window"}, {"--scheme NAME", "window"}, {"--demo", "window"},
        {"--pitch DEG", "window"},  {"--rig-z Z", "window"},     {"--fov DEG", "window"},
        {"--headless", "runner"},   {"--help", "both"},          {"--version", "both"},
    };
    for (const auto& [option, takers] : rows) {
        // The newline and two spaces tie the match to the start of a row, so a mention of the
        // option inside another description does not count. The space at the end keeps a longer
        // placeholder from matching.
        const std::string start = "\n  " + option + " ";
        const std::size_t at = usage.find(start);
        ASSERT_NE(at, std::string::npos) << option;
        // Searching from one past the first match finds only a second row.
        EXPECT_EQ(usage.find(start, at + 1), std::string::npos) << option << " is listed twice";
        // The match begins with a newline, so the search for the end of the row starts one further
        // on; from at itself it would find that same newline.
        const std::size_t end = usage.find('\n', at + 1);
        const std::string row = usage.substr(at + 1, end - at - 1);
        // The spaces on both sides make the takers match as a whole word.
        EXPECT_NE(row.find(" " + takers + " "), std::string::npos) << row;
    }
    // Single letters would be found almost anywhere in the text, so P and C are looked for at the
    // start of a row.
    for (const char* key : {"Escape", "Ctrl+Q", "\n  P ", "\n  C "})
        EXPECT_NE(usage.find(key), std::string::npos) << key;
}

TEST(CommandLine, TheRunnerAnswersHelpAndVersionWithExitCode0) {
    // A valid --frames stands first, and the output must still equal the usage text exactly, so
    // nothing else may be printed to it.
    test::RunResult help = test::RunTumbler({"--frames", "10", "--help"});
    EXPECT_EQ(help.code, 0) << help.err;
    EXPECT_EQ(help.out, CommandLine::Usage());
    test::RunResult version = test::RunTumbler({"--frames", "10", "--version"});
    EXPECT_EQ(version.code, 0) << version.err;
    EXPECT_EQ(version.out, std::string(CommandLine::VersionLine()) + "\n");
    // With 0 as its last argument, rfind can match only at the very beginning, which makes this a
    // prefix test.
    EXPECT_EQ(version.out.rfind("tumbler ", 0), 0u);
}

TEST(CommandLine, ThemesAndSchemesAreFoundByTheirNamesInAnyCaseOrTheirNumbers) {
    ContentError contentError;
    // The names come from the content folder rather than from constants here, so renaming or
    // reordering the themes or schemes there changes what this test must expect.
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), contentError);
    ASSERT_TRUE(content) << contentError.Message();
    std::vector<std::string> themes;
    for (const auto& t : content->themes)
        themes.push_back(t.name);
    std::vector<std::string> schemes;
    for (const auto& s : content->schemes)
        schemes.push_back(s.name);
    // Stops the test early if the order has changed, since the cases below count on index 3 for
    // both names. With fewer than four entries, at throws and the test fails instead of reading
    // past the end.
    ASSERT_EQ(themes.at(3), "Gear");
    ASSERT_EQ(schemes.at(3), "Violet Night");

    struct Case {
        // A reference to one of the two lists above, which outlive the table.
        const std::vector<std::string>& names;
        const char* key;
        int found;
    };
    // A name must match whole, apart from case, so gea and violet find nothing. Numbers count from
    // 0: with four themes 3 is the last and 4 is out of range, and 03 is refused although it would
    // read as 3. Not found is -1 because 0 is a valid index.
    const Case cases[] = {
        {themes, "Gear", 3},
        {themes, "gear", 3},
        {themes, "GEAR", 3},
        {themes, "3", 3},
        {themes, "0", 0},
        {themes, "gea", -1},
        {themes, "4", -1},
        {themes, "03", -1},
        {themes, "-1", -1},
        {themes, "", -1},
        {schemes, "violet night", 3},
        {schemes, "VIOLET NIGHT", 3},
        {schemes, "violet", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindByName(c.names, c.key), c.found) << c.key;

    std::string error;
    // Returns the index in an optional, so a failed lookup is an empty result here and not -1. The
    // failure also fills error with the key as typed and the names to choose from.
    EXPECT_EQ(ChooseByName(themes, "gEaR", "slice theme", "themes", error), 3);
    EXPECT_FALSE(ChooseByName(themes, "gea", "slice theme", "themes", error).has_value());
    EXPECT_EQ(error,
              "no slice theme \"gea\" in the content (the themes: Classic, Prism, Petal, Gear; or a 0-based "
              "number)");
}

}  // namespace
}  // namespace tumbler
