/*
 * Holds the content loader to what it accepts and to the exact wording of its refusals. The
 * shipped JSON files are read as text, usually one of them is altered, and all three go to
 * LoadTexts, whose error message is then compared. The edits search for literal pieces of the
 * shipped files, so changing the spacing, the first theme or the first scheme there can break
 * these tests without any change to the loader. LoadFolder is used for the shipped folder and for
 * one that does not exist.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scene/content/ContentLoader.h"

using namespace tumbler;

namespace {
// A file that cannot be opened gives an empty string, which then shows up as missing fixture text
// in Edit or as a refusal by the loader.
std::string Read(const std::string& name) {
    std::ifstream in(ContentLoader::DefaultFolder() + "/" + name);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the first occurrence of `from` with `to` in a copy of text.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    // The fatal ASSERT form needs a function returning void, so this records the failure and
    // carries on.
    EXPECT_NE(at, std::string::npos) << "fixture text not found: " << from;
    // Calling replace at npos would throw, so text without a match is returned unchanged.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

TEST(ContentLoader, TheShippedContentLoadsAndHasWhatTheGameNeeds) {
    ContentError err;
    auto content = ContentLoader::LoadFolder(ContentLoader::DefaultFolder(), err);
    // Fatal, because the lines below read through content.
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
        // Weighs green over red over blue in whole numbers, so white comes to 2550.
        auto lum = [](Color8 c) { return c.r * 3 + c.g * 6 + c.b; };
        // Obstacles must stay under half the regular colour's weight. For #5EE6D0 that weight is
        // 94 * 3 + 230 * 6 + 208 = 1870, so the obstacle may reach 934 at most.
        EXPECT_LT(lum(s.scheme.ObstacleColors[0]) * 2, lum(s.scheme.RegularColors[0])) << s.name;
    }
}

TEST(ContentLoader, BadValuesNameTheFileTheFieldAndWhatWasExpected) {
    const std::string themes = Read("themes.json"), schemes = Read("schemes.json"),
                      tuning = Read("tuning.json");
    // Each row spoils one file and passes the other two as shipped, so the message can come from
    // that one change. The path names the smallest part at fault: swapped curve keys blame
    // OuterLine[1], while a colour too few blames the whole RegularColors list. Found values are
    // printed without spaces, so [0, 0] in the file reads [0,0] in the message.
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
         "schemes.json: schemes[0].RegularColors[0]: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found "
         "\"#5EE6DZ\""},
        {themes, schemes, Edit(tuning, "https://example.org/tumbler/privacy", "file:///etc/passwd"),
         "tuning.json: privacyPolicyUrl: expected an http:// or https:// address, found "
         "\"file:///etc/passwd\""},
        {themes, schemes, Edit(tuning, "\"zoneLength\": 100", "\"zoneLength\": 1.5"),
         "tuning.json: zoneLength: expected an integer from 1 to 100000, found 1.5"},
        {"{\"themes\": []}", schemes, tuning, "themes.json: themes: expected at least one theme, found []"},
    };
    for (const Case& c : cases) {
        // A new error for each row, so no text left from the row before can satisfy the
        // comparison.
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
    // The same error object is used again, so this failure has to replace the earlier one. Here
    // the message carries the folder's path, where LoadTexts gives the bare file name.
    EXPECT_FALSE(ContentLoader::LoadFolder("/nonexistent-folder", err));
    EXPECT_EQ(err.Message(), "/nonexistent-folder/themes.json: cannot be read (missing or not a file)");
}

namespace {
// Reserves the full length first, since the callers build texts of several hundred thousand
// characters.
std::string Repeat(const std::string& part, std::size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

// The shipped themes.json with its theme list replaced by `count` copies of its first theme.
std::string ManyThemes(const std::string& themes, std::size_t count) {
    // Cuts out the first theme from its opening brace to the next closing one. This works as long
    // as that theme contains no nested object and no brace inside a text.
    const std::size_t open = themes.find('[');
    const std::size_t first = themes.find('{', open);
    const std::size_t end = themes.find('}', first);
    const std::string theme = themes.substr(first, end - first + 1);
    std::string list;
    // Renames each copy T0, T1 and so on, so the themes do not share a name; the first theme must
    // therefore contain "Classic".
    for (std::size_t i = 0; i < count; ++i)
        list += (i ? "," : "") + Edit(theme, "Classic", "T" + std::to_string(i));
    return "{\"themes\": [" + list + "]}";
}
}  // namespace

// Files far beyond anything authored: deep, long, many, large. Each is refused with the file, the
// field and the limit, before it costs much, and no message prints more than a short piece of a value.
TEST(ContentLoader, FilesBeyondTheLimitsAreRefusedWithTheLimit) {
    const std::string themes = Read("themes.json"), schemes = Read("schemes.json"),
                      tuning = Read("tuning.json");
    // Cut the same way as in ManyThemes, so the first scheme may not contain a nested object
    // either.
    const std::string firstScheme =
        schemes.substr(schemes.find('{', schemes.find('[')),
                       schemes.find("}", schemes.find('[')) - schemes.find('{', schemes.find('[')) + 1);
    std::string manySchemes = "{\"schemes\": [" + firstScheme;
    // With the copy already in the text this makes 65, one over the limit of 64.
    for (int i = 0; i < 64; ++i)
        manySchemes += "," + firstScheme;
    manySchemes += "]}";
    // Starts at the first brace after the "particles" key and ends at the next closing brace,
    // which leaves the first preset alone.
    std::string particle = tuning.substr(tuning.find('{', tuning.find("\"particles\"")));
    particle = particle.substr(0, particle.find('}') + 1);
    // The shipped five and 28 more.
    std::string manyParticles = particle;
    // Edit swaps the first preset for these 29 copies: 5 - 1 + 29 = 33, one over the limit of 32.
    for (int i = 0; i < 28; ++i)
        manyParticles += "," + particle;
    // The depth messages stop at the first level beyond 32. The root object is level 1 and the
    // themes array level 2, so 31 more steps of [0] reach level 33; camera.a is level 3, and 30
    // steps of .b reach the same.
    struct Case {
        const char* name;
        std::string themes, schemes, tuning;
        // Long values are cut to 57 characters and three dots, 60 in all. The pool limit is the
        // largest count that fits: 381 * 172 = 65532, while 382 * 172 = 65704 exceeds 65536. The
        // oversized file is padded with spaces after its end, which JSON allows, so its size is
        // the one thing wrong with it.
        std::string message;
    } cases[] = {
        // 200 KB nested 100,000 deep: no value that deep is ever built, walked or printed.
        {"deep arrays", "{\"themes\": " + Repeat("[", 100000) + Repeat("]", 100000) + "}", schemes, tuning,
         "themes.json: themes" + Repeat("[0]", 31) +
             ": nested deeper than 32 levels (the limit for a content file)"},
        {"deep objects", themes, schemes,
         Edit(tuning, "\"camera\": {",
              "\"camera\": {\"a\": " + Repeat("{\"b\": ", 50000) + "1" + Repeat("}", 50000) + ", "),
         "tuning.json: camera.a" + Repeat(".b", 30) +
             ": nested deeper than 32 levels (the limit for a content file)"},
        {"2,000 themes", ManyThemes(themes, 2000), schemes, tuning,
         "themes.json: themes: expected at most 16 themes (the limit for a content file), found 2000"},
        {"65 colour schemes", themes, manySchemes, tuning,
         "schemes.json: schemes: expected at most 64 colour schemes (the limit for a content file), found "
         "65"},
        {"33 particle presets", themes, schemes, Edit(tuning, particle, manyParticles),
         "tuning.json: particles: expected at most 32 particle presets (the limit for a content file), found "
         "33"},
        {"a curve of 65 keys",
         Edit(
             themes, "\"OuterLine\": [[0, 0], [1, 0]]",
             "\"OuterLine\": [" +
                 [] {
                     // Keys run from [0, 0] to [64, 0]. Their times rise, so the order check has
                     // nothing to object to and the count of 65 is what gets refused.
                     std::string keys;
                     for (int i = 0; i < 65; ++i)
                         keys += (i ? ", [" : "[") + std::to_string(i) + ", 0]";
                     return keys;
                 }() +
                 "]"),
         schemes, tuning,
         "themes.json: themes[0].OuterLine: expected at most 64 keys (the limit for a content file), found "
         "65"},
        {"a long name", Edit(themes, "\"Classic\"", "\"" + Repeat("Classic ", 40000) + "\""), schemes, tuning,
         "themes.json: themes[0].name: expected a non-empty text of at most 256 bytes, found \"Classic "
         "Classic Classic Classic Classic Classic Classic ..."},
        {"a wide value where a number belongs",
         Edit(themes, "\"SegmentsCount\": 8", "\"SegmentsCount\": [" + Repeat("[1, 2], ", 50000) + "0]"),
         schemes, tuning,
         "themes.json: themes[0].SegmentsCount: expected an integer from 1 to 64, found "
         "[[1,2],[1,2],[1,2],[1,2],[1,2],[1,2],[1,2],[1,2],[1,2],[1..."},
        {"pools too large for their themes", themes, schemes,
         Edit(tuning, "\"slicesPoolSize\": 40", "\"slicesPoolSize\": 1000"),
         "tuning.json: slicesPoolSize: expected at most 381 slices for these themes (one slice of each theme "
         "has 172 "
         "segment steps; all pools together may have 65536), found 1000"},
        {"a file over 1 MiB", themes + Repeat(" ", 1 << 20), schemes, tuning,
         "themes.json: larger than 1048576 bytes (the limit for a content file): " +
             std::to_string(themes.size() + (1 << 20)) + " bytes"},
    };
    for (const Case& c : cases) {
        ContentError err;
        EXPECT_FALSE(ContentLoader::LoadTexts(c.themes, c.schemes, c.tuning, err)) << c.name;
        EXPECT_EQ(err.Message(), c.message) << c.name;
    }
    // At the limits themselves the content loads.
    ContentError err;
    // The root is level 1 and camera level 2, so 30 arrays fill levels 3 to 32 exactly. The added
    // key itself is no reason for a refusal.
    std::string atDepth =
        Edit(tuning, "\"camera\": {", "\"camera\": {\"a\": " + Repeat("[", 30) + Repeat("]", 30) + ", ");
    // Sixteen themes and 32 levels are tried in one load, so both limits are shown to include
    // their own value.
    EXPECT_TRUE(ContentLoader::LoadTexts(ManyThemes(themes, 16), schemes, atDepth, err)) << err.Message();
}
