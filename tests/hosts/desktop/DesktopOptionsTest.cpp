/*
 * Runs argument lists through CommandLine::Parse for the window front end, then
 * DesktopOptions::From, and checks what comes out. The local Parse joins both steps, so a test
 * sees one struct and one error string. Refused lines are judged by the error text alone.
 */
#include <gtest/gtest.h>

#include "hosts/desktop/DesktopOptions.h"
#include "hosts/options/CommandLine.h"

namespace tumbler {
namespace {

// The window's settings as the window's command line gives them; error is empty unless refused.
DesktopOptions Parse(const std::vector<std::string>& args, std::string& error) {
    auto line = CommandLine::Parse(args, FrontEnd::Window, error);
    // A refused line still returns options, default-built ones, so only error tells a caller that
    // the arguments were turned down.
    return line ? DesktopOptions::From(*line) : DesktopOptions{};
}

TEST(DesktopOptionsTest, ThePortraitWindowIsTheDefault) {
    std::string error;
    DesktopOptions o = Parse({}, error);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_FALSE(o.seconds.has_value());
    EXPECT_FALSE(o.fixedFrameRate.has_value());
    EXPECT_TRUE(o.screenshot.empty());
}

TEST(DesktopOptionsTest, SizeSecondsAndScreenshotAreTakenBesideTheGamesOptions) {
    std::string error;
    DesktopOptions o =
        Parse({"--seed", "4", "--size", "720x1280", "--seconds", "2.5", "--screenshot", "out.png"}, error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    // Stops the test when empty, since dereferencing an empty optional below is undefined.
    ASSERT_TRUE(o.seconds.has_value());
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.screenshot, "out.png");
}

TEST(DesktopOptionsTest, AFixedStepIsTakenAsAFrameRate) {
    std::string error;
    DesktopOptions o = Parse({"--fps", "30", "--autoplay"}, error);
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_TRUE(o.fixedFrameRate.has_value());
    EXPECT_DOUBLE_EQ(*o.fixedFrameRate, 30.0);
}

TEST(DesktopOptionsTest, MalformedValuesAreRefusedWithAReason) {
    // The first list spells out its type because the bare braced ones give the loop nothing to
    // deduce from.
    for (std::vector<std::string> args : {std::vector<std::string>{"--size", "720"},
                                          {"--size", "0x10"},
                                          {"--size", "ax b"},
                                          {"--seconds", "-1"},
                                          {"--seconds", "soon"},
                                          {"--fps", "0"},
                                          {"--fps", "fast"},
                                          {"--screenshot"}}) {
        // Fresh for each case, so an earlier refusal's text cannot pass for a later one.
        std::string error;
        Parse(args, error);
        EXPECT_FALSE(error.empty()) << args[0];
        // The reason has to name the option, here args[0]: "--size" for "720".
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tumbler
