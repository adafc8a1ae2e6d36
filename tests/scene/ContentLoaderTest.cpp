#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scene/content/ContentLoader.h"

using namespace tumbler;

namespace {
std::string Read(const std::string& name) {
    std::ifstream in(ContentLoader::DefaultFolder() + "/" + name);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the first occurrence of `from` with `to` in a copy of text.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture text not found: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}
}  // namespace

TEST(ContentLoader, TheShippedContentLoadsAndHasWhatTheGameNeeds) {
    ContentError err;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), err);
    ASSERT_TRUE(content) << err.Message();
    EXPECT_GE(content->themes.size(), 4u);
    EXPECT_GE(content->schemes.size(), 5u);
    EXPECT_EQ(content->tuning.slicesPoolSize, 40);
    EXPECT_EQ(content->tuning.zoneLength, 100);
    for (const char* p : {"dust", "regular", "hit", "fever", "background"}) {
        EXPECT_NE(content->tuning.Particles(p), nullptr) << p;
    }
    // Obstacles must read darker than regular bits in every scheme (sum of channels of the top face).
    for (const auto& s : content->schemes) {
        auto lum = [](Color8 c) { return c.r * 3 + c.g * 6 + c.b; };
        EXPECT_LT(lum(s.scheme.ObstacleColors[0]) * 2, lum(s.scheme.RegularColors[0])) << s.name;
    }
}

TEST(ContentLoader, BadValuesNameTheFileTheFieldAndWhatWasExpected) {
    const std::string themes = Read("themes.json"), schemes = Read("schemes.json"), tuning = Read("tuning.json");
    struct Case {
        std::string themes, schemes, tuning;
        std::string message;
    } cases[] = {
        {Edit(themes, "\"SegmentsCount\": 8", "\"SegmentsCount\": 0"), schemes, tuning,
         "themes.json: themes[0].SegmentsCount: expected an integer from 1 to 64, found 0"},
        {Edit(themes, "\"SegmentsCount\": 8,", ""), schemes, tuning,
         "themes.json: themes[0].SegmentsCount: missing (a required field)"},
        {Edit(themes, "\"StraightSegment\": false", "\"StraightSegment\": \"no\""), schemes, tuning,
         "themes.json: themes[0].StraightSegment: expected true or false, found \"no\""},
        {Edit(themes, "[[0, 0], [1, 0]]", "[[1, 0], [0, 0]]"), schemes, tuning,
         "themes.json: themes[0].OuterLine[1]: expected a time after the previous key's, found [0,0]"},
        {themes, Edit(schemes, "\"#5EE6D0\", ", ""), tuning,
         "schemes.json: schemes[0].RegularColors: expected 3 colours, found [\"#2FB5A6\",\"#1E7F7A\"]"},
        {themes, Edit(schemes, "#5EE6D0", "#5EE6DZ"), tuning,
         "schemes.json: schemes[0].RegularColors[0]: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"#5EE6DZ\""},
        {themes, schemes, Edit(tuning, "https://example.org/tumbler/privacy", "file:///etc/passwd"),
         "tuning.json: privacyPolicyUrl: expected an http:// or https:// address, found \"file:///etc/passwd\""},
        {themes, schemes, Edit(tuning, "\"zoneLength\": 100", "\"zoneLength\": 1.5"),
         "tuning.json: zoneLength: expected an integer from 1 to 100000, found 1.5"},
        {"{\"themes\": []}", schemes, tuning, "themes.json: themes: expected at least one theme, found []"},
    };
    for (const Case& c : cases) {
        ContentError err;
        EXPECT_FALSE(ContentLoader::LoadTexts(c.themes, c.schemes, c.tuning, err));
        EXPECT_EQ(err.Message(), c.message);
    }
}

TEST(ContentLoader, SyntaxErrorsAndMissingFilesAreReported) {
    ContentError err;
    EXPECT_FALSE(ContentLoader::LoadTexts("{", Read("schemes.json"), Read("tuning.json"), err));
    EXPECT_EQ(err.file, "themes.json");
    EXPECT_NE(err.problem.find("not valid JSON"), std::string::npos);
    EXPECT_FALSE(ContentLoader::LoadFolder("/nonexistent-folder", err));
    EXPECT_EQ(err.Message(), "/nonexistent-folder/themes.json: cannot be read (missing or not a file)");
}
