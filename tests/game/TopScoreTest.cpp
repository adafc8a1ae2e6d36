/*
 * Checks that TopScore keeps the best score in the PreferenceStore, shows it under the label's
 * caption and writes the file just when the score improves. Scores go in through SubmitScore, and
 * the following frame carries a changed value to disk, so each test steps the world before it
 * looks at the file. The last tests cover a later start and a file changed by another copy.
 */
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ShellWorld.h"
#include "game/TopScore.h"
#include "platform/PreferenceStore.h"
#include "platform/ui/TextLabel.h"

namespace tumbler::test {
namespace {

struct TopScoreCase {
    const char* name;
    // Empty stands for a missing key, here and in storedAfter, so a score of 0 that was not stored
    // can be told from a stored 0.
    std::optional<int> stored;
    int score;
    std::optional<int> storedAfter;
    const char* label;
    int fileWrites;
};

class TopScoreTest : public ::testing::TestWithParam<TopScoreCase> {
protected:
    int PreferenceWrites() {
        // The hook reports every file the storage writes, so the paths are compared to count the
        // preference file alone.
        const std::string file = w.world.Service<Storage>().PathOf(PreferenceStore::kFileName);
        int n = 0;
        for (const std::string& path : writes)
            n += path == file ? 1 : 0;
        return n;
    }
    ShellWorld w;
    std::vector<std::string> writes;
};

TEST_P(TopScoreTest, KeepsTheBestScoreInThePreferenceStoreAndShowsIt) {
    const TopScoreCase& c = GetParam();
    PreferenceStore& prefs = w.world.Service<PreferenceStore>();
    if (c.stored)
        prefs.SetInt("TopScore", *c.stored);
    w.world.Step(0.02f);  // the stored value reaches the file before we watch it
    w.world.Service<Storage>().SetAfterWriteHook([this](const std::string& path) { writes.push_back(path); });

    SceneNode& node = w.world.CreateNode("TopScore");
    TextLabel& label = node.AddComponent<TextLabel>();
    // This caption stays as the first line; the best score goes below it, as in TOP, a line break,
    // 7.
    label.SetText("TOP");
    TopScore& top = node.AddComponent<TopScore>();
    top.Text = &label;
    w.world.Step(0.02f);
    EXPECT_EQ(label.Text(), "TOP") << "the label changes only when a score comes in";

    top.SubmitScore(c.score);
    w.world.Step(0.02f);

    EXPECT_EQ(label.Text(), c.label);
    // A first score of 0 or less must not create the key.
    EXPECT_EQ(prefs.HasKey("TopScore"), c.storedAfter.has_value());
    if (c.storedAfter) {
        EXPECT_EQ(prefs.GetInt("TopScore"), *c.storedAfter);
    }
    EXPECT_EQ(PreferenceWrites(), c.fileWrites);
}

// The label shows the best, not the latest score: with 9 stored, a 3 leaves the label at 9 and
// writes nothing. A missing score counts as 0, so -2 shows 0. A tie at 7 causes no write.
INSTANTIATE_TEST_SUITE_P(
    Scores, TopScoreTest,
    ::testing::Values(TopScoreCase{"FirstGameWithZero", std::nullopt, 0, std::nullopt, "TOP\n0", 0},
                      TopScoreCase{"FirstGameWithPoints", std::nullopt, 4, 4, "TOP\n4", 1},
                      TopScoreCase{"Beaten", 5, 7, 7, "TOP\n7", 1},
                      TopScoreCase{"Equal", 7, 7, 7, "TOP\n7", 0},
                      TopScoreCase{"Lower", 9, 3, 9, "TOP\n9", 0},
                      TopScoreCase{"NegativeFirst", std::nullopt, -2, std::nullopt, "TOP\n0", 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TopScoreStoreTest, TheTopScoreOutlivesTheRunAndStaysOutOfTheSaveFile) {
    TempDir folder;
    {
        ShellWorld first(folder.path);
        first.Start();
        // No label is attached, so SubmitScore has to store the score without one.
        TopScore& top = first.world.CreateNode("TopScore").AddComponent<TopScore>();
        top.SubmitScore(21);
        first.world.Step(0.02f);
    }
    ShellWorld later(folder.path);
    later.Start();
    EXPECT_EQ(later.world.Service<PreferenceStore>().GetInt("TopScore", -1), 21);
    EXPECT_EQ(EasySaveData::GetIntValue("TopScore", -1), -1);
}

// A better score another copy of the game stored while this one played (a folder whose lock could
// not be taken) outlives this one's next write: the file keeps the best of both.
TEST(TopScoreStoreTest, ABetterScoreStoredMeanwhileIsNotWrittenOver) {
    TempDir folder;
    ShellWorld w(folder.path);
    w.Start();
    TopScore& top = w.world.CreateNode("TopScore").AddComponent<TopScore>();
    top.SubmitScore(100);
    w.world.Step(0.02f);
    const std::string file = w.world.Service<Storage>().PathOf(PreferenceStore::kFileName);
    // Replaces the whole file: a header line, then value, tab and key. This copy still holds 100
    // in memory.
    std::ofstream(file, std::ios::trunc) << "tumbler-preferences 1\n241\tTopScore\n";
    // 182 beats the 100 this copy knows, so it does write; a lower score would cause no write and
    // prove nothing. Merged with the 241 in the file, the larger value must stay.
    top.SubmitScore(182);
    w.world.Step(0.02f);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("241\tTopScore\n"), std::string::npos) << text;
    // The store in memory must take over the 241 as well, or this copy would go on comparing with
    // its own 182.
    EXPECT_EQ(w.world.Service<PreferenceStore>().GetInt("TopScore"), 241);
}

}  // namespace
}  // namespace tumbler::test
