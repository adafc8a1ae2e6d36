// The command line as a user types it, through the binaries: the window, `tumbler --headless` and
// `tumbler-headless` refuse the same values with the same words and exit code, answer --help and
// --version wherever they stand, and the window finds a theme or a scheme by its name in any case.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "support/TempDir.h"

namespace tumbler {
namespace {

using test::ChildExit;
using test::ChildProcess;

// Each case starts a front end as a child process and judges it by its exit code and by what it
// printed on stdout and stderr. A Binary pairs the command that starts a front end with the prefix
// its refusals must carry, and FrontEnds lists the ones this build has. RunBinary appends a case's
// arguments to that command and runs it in a temporary folder. The tests loop over front ends and
// cases, except the theme test, which needs the window alone.
struct Binary {
    const char* name;
    std::vector<std::string> launch;
    const char* prefix;  // what its refusals start with
};

// The runner built alone; another build's (the one before a change, say) when told.
std::string HeadlessBinary() {
    const char* other = std::getenv("TUMBLER_PROOF_HEADLESS_BINARY");
    // A variable that is set but empty counts as unset, and the null test must come first because
    // the second test reads through the pointer.
    return other != nullptr && *other != '\0' ? other : TUMBLER_HEADLESS_BINARY;
}

std::vector<Binary> FrontEnds() {
    std::vector<Binary> binaries = {
        {"tumbler --headless", {ChildProcess::GameBinary(), "--headless"}, "tumbler --headless: "},
        {"tumbler-headless", {HeadlessBinary()}, "tumbler --headless: "},
    };
#ifdef TUMBLER_WITH_DESKTOP
    // The window must stay last, because the theme test takes it with back().
    binaries.push_back({"tumbler (the window)", {ChildProcess::GameBinary()}, "tumbler: "});
#endif
    return binaries;
}

// A refusal comes before any window or sound device: a driver that cannot open a window would stop a
// run that got past the command line with another code and message.
const std::vector<std::string> kNoWindow = {"SDL_VIDEODRIVER=nonexistent", "ALSOFT_DRIVERS=null"};

// The launch words come first, so {"--seed", "4"} runs as the game binary, --headless, --seed, 4.
// An env passed here replaces kNoWindow whole and is not added to it.
ChildExit RunBinary(const Binary& binary, const std::vector<std::string>& args, const test::TempDir& dir,
                    const std::vector<std::string>& env = kNoWindow) {
    std::vector<std::string> line = binary.launch;
    line.insert(line.end(), args.begin(), args.end());
    return ChildProcess::Run(line, env, dir.path, 120);
}

TEST(CommandLineBinaries, EveryFrontEndRefusesTheSameValuesInTheSameWords) {
    struct Refusal {
        std::vector<std::string> args;
        std::string message;
    };
    // A value may start with a dash: "-1" is read as the seed and fails its range, while
    // "--autoplay" leaves --seed without a value. An empty string is a value too, refused by its
    // content.
    const std::vector<Refusal> refusals = {
        {{"--seed", "-1"}, "--seed: expected a whole number >= 0, found \"-1\""},
        {{"--seed", "12abc"}, "--seed: expected a whole number >= 0, found \"12abc\""},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "--autoplay"}, "--seed needs a value"},
        {{"--fps", "0"}, "--fps: expected a frame rate from 1 to 10000, found \"0\""},
        {{"--seconds", "soon"}, "--seconds: expected seconds from 0 to 10000000, found \"soon\""},
        {{"--data-dir", ""}, "--data-dir: expected a folder, found \"\""},
        {{"--bogus"}, "unknown option \"--bogus\""},
    };
    for (const Binary& binary : FrontEnds()) {
        for (const Refusal& r : refusals) {
            test::TempDir dir;
            // The valid folder comes first, so the empty --data-dir case gives the option twice
            // and the second one must still be refused.
            std::vector<std::string> args = {"--data-dir", dir.path + "/data"};
            args.insert(args.end(), r.args.begin(), r.args.end());
            const ChildExit exit = RunBinary(binary, args, dir);
            EXPECT_EQ(exit.code, 2) << binary.name << " " << r.args[0] << "\n" << exit.err;
            // The trailing newline pins the end of the message, so extra words after it fail the
            // test.
            EXPECT_NE(exit.err.find(binary.prefix + r.message + "\n"), std::string::npos)
                << binary.name << ": no \"" << r.message << "\" in\n"
                << exit.err;
            EXPECT_NE(exit.err.find("--help lists them"), std::string::npos) << binary.name << "\n"
                                                                             << exit.err;
        }
    }
}

TEST(CommandLineBinaries, HelpAndVersionAnswerWhereverTheyStand) {
    // Help wins over a bad value after it and an unknown option before it: both exit with 0, not
    // 2.
    const std::vector<std::vector<std::string>> helps = {
        {"--help"}, {"--seed", "4", "--help"}, {"--help", "--seed", "-1"}, {"--bogus", "--help"}};
    const std::vector<std::vector<std::string>> versions = {{"--version"}, {"--seed", "4", "--version"}};
    for (const Binary& binary : FrontEnds()) {
        for (const auto& args : helps) {
            test::TempDir dir;
            const ChildExit exit = RunBinary(binary, args, dir);
            EXPECT_EQ(exit.code, 0) << binary.name << " " << args.back() << "\n" << exit.err;
            // Searching backwards from position 0 can match only there, so this tests how the
            // output starts.
            EXPECT_EQ(exit.out.rfind("usage: tumbler [OPTION]...", 0), 0u) << binary.name << "\n" << exit.out;
            for (const char* option : {"--frames N", "--size WxH", "--theme NAME", "--version"})
                EXPECT_NE(exit.out.find(option), std::string::npos) << binary.name << ": " << option;
        }
        for (const auto& args : versions) {
            test::TempDir dir;
            const ChildExit exit = RunBinary(binary, args, dir);
            EXPECT_EQ(exit.code, 0) << binary.name << "\n" << exit.err;
            // Comparing the whole of stdout means nothing else may be printed there.
            EXPECT_EQ(exit.out, "tumbler " TUMBLER_VERSION "\n") << binary.name;
        }
    }
}

#ifdef TUMBLER_WITH_DESKTOP
TEST(CommandLineBinaries, TheWindowFindsAThemeAndASchemeByTheirNamesInAnyCase) {
    test::TempDir dir;
    const Binary window = FrontEnds().back();
    // This run has to get as far as drawing, so it swaps the failing video driver for an offscreen
    // one.
    const std::vector<std::string> offscreen = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
    // At 30 frames per second, 0.1 seconds is about three frames.
    const ChildExit found = RunBinary(window,
                                      {"--theme", "gear", "--scheme", "VIOLET NIGHT", "--fps", "30",
                                       "--seconds", "0.1", "--data-dir", dir.path + "/data"},
                                      dir, offscreen);
    EXPECT_EQ(found.code, 0) << found.err;

    // "gea" is the start of Gear, so this shows that a partial name does not match. It runs under
    // kNoWindow, so the answer must come before a window is opened.
    const ChildExit missing = RunBinary(window, {"--theme", "gea", "--data-dir", dir.path + "/data"}, dir);
    // An unknown theme name exits with 3, apart from the 2 of a malformed command line.
    EXPECT_EQ(missing.code, 3) << missing.err;
    EXPECT_NE(missing.err.find("tumbler: no slice theme \"gea\" in the content (the themes: Classic, Prism, "
                               "Petal, Gear; or a 0-based number)\n"),
              std::string::npos)
        << missing.err;
}
#endif

}  // namespace
}  // namespace tumbler
