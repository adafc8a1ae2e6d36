/*
 * Feeds argument lists to the desktop's option parser and checks what comes out. Each call has
 * three results: the options returned, the arguments the parser did not recognise, and an error
 * text that stays empty on success. A small wrapper passes each list on, and every test starts
 * with an empty leftover list and error, so nothing carries over.
 */
#include <gtest/gtest.h>

#include "hosts/desktop/DesktopOptions.h"

namespace tumbler {
namespace {

DesktopOptions Parse(std::vector<std::string> args, std::vector<std::string>& rest, std::string& error) {
    return DesktopOptions::Parse(args, rest, error);
}

TEST(DesktopOptionsTest, ThePortraitWindowIsTheDefault) {
    std::vector<std::string> rest;
    std::string error;
    DesktopOptions o = Parse({}, rest, error);
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    // Seconds and frame rate are optional values, so "not given" stays distinct from zero.
    EXPECT_FALSE(o.seconds.has_value());
    EXPECT_FALSE(o.fixedFrameRate.has_value());
    EXPECT_TRUE(o.screenshot.empty());
}

TEST(DesktopOptionsTest, SizeSecondsAndScreenshotAreTakenAndTheRestLeft) {
    std::vector<std::string> rest;
    std::string error;
    DesktopOptions o = Parse(
        {"--seed", "4", "--size", "720x1280", "--seconds", "2.5", "--screenshot", "out.png"}, rest, error);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    ASSERT_TRUE(o.seconds.has_value());
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.screenshot, "out.png");
    // An unknown option stays in the leftovers together with its value and in order, so a later
    // parser can still read the pair.
    EXPECT_EQ(rest, (std::vector<std::string>{"--seed", "4"}));
}

TEST(DesktopOptionsTest, AFixedStepIsTakenAsAFrameRate) {
    std::vector<std::string> rest;
    std::string error;
    DesktopOptions o = Parse({"--fps", "30", "--autoplay"}, rest, error);
    EXPECT_TRUE(error.empty());
    ASSERT_TRUE(o.fixedFrameRate.has_value());
    EXPECT_DOUBLE_EQ(*o.fixedFrameRate, 30.0);
    EXPECT_EQ(rest, (std::vector<std::string>{"--autoplay"}));
}

TEST(DesktopOptionsTest, MalformedValuesAreRefusedWithAReason) {
    // The cases cover a size without its second number, a zero width, text in place of numbers, a
    // negative duration, a zero frame rate and an option at the end of the list with no value.
    for (std::vector<std::string> args : {std::vector<std::string>{"--size", "720"},
                                          {"--size", "0x10"},
                                          {"--size", "ax b"},
                                          {"--seconds", "-1"},
                                          {"--seconds", "soon"},
                                          {"--fps", "0"},
                                          {"--fps", "fast"},
                                          {"--screenshot"}}) {
        std::vector<std::string> rest;
        std::string error;
        Parse(args, rest, error);
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

}  // namespace
}  // namespace tumbler
