/*
 * Checks a countdown that fills an image over a set time and then swaps it for a skip control.
 * Build wires the nodes under an inactive root and switches the root on last, since activation
 * starts the count from the configured amount. The tests advance the world in fixed steps and
 * compare the fill, the time left and which of the two nodes is active.
 */
#include <gtest/gtest.h>

#include "ShellWorld.h"
#include "game/SkipCountdown.h"
#include "platform/ui/Image.h"

namespace tumbler::test {
namespace {

class SkipCountdownTest : public ::testing::Test {
protected:
    void Build(float amount) {
        root = &w.InactiveNode("Countdown");
        skip = &w.world.CreateNode("Skip", root);
        imageNode = &w.world.CreateNode("Image", root);
        image = &imageNode->AddComponent<Image>();
        countdown = &root->AddComponent<SkipCountdown>();
        countdown->CountdownAmount = amount;
        countdown->SkipButtonGO = skip;
        countdown->CountdownImageGO = imageNode;
        countdown->CountdownImage = image;
        root->SetActive(true);
    }
    bool Counting() const { return imageNode->ActiveSelf() && !skip->ActiveSelf(); }

    ShellWorld w;
    SceneNode *root = nullptr, *skip = nullptr, *imageNode = nullptr;
    Image* image = nullptr;
    SkipCountdown* countdown = nullptr;
};

TEST_F(SkipCountdownTest, FillsOverTheCountdownThenShowsTheSkipControl) {
    Build(1.0f);
    EXPECT_TRUE(Counting());
    // The fill is the share of the amount that has passed: after one step of 0.25 out of 1, 0.75
    // is left and the fill is 0.25. Quarters are exact in binary, so the fourth step ends on zero
    // without a rounding remainder.
    for (float expected : {0.25f, 0.5f, 0.75f}) {
        w.world.Step(0.25f);
        EXPECT_FLOAT_EQ(image->FillAmount(), expected);
        EXPECT_TRUE(Counting());
    }
    w.world.Step(0.25f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    EXPECT_TRUE(skip->ActiveSelf());
    EXPECT_FALSE(imageNode->ActiveSelf());
    // Stopped until the next activation.
    w.world.Step(0.25f);
    EXPECT_FLOAT_EQ(countdown->CurrentTimer(), 0.0f);
}

TEST_F(SkipCountdownTest, StandsStillWhileTimeIsPaused) {
    Build(1.0f);
    w.world.Clock().SetTimeScale(0.0f);
    for (int i = 0; i < 4; ++i)
        w.world.Step(0.25f);
    EXPECT_FLOAT_EQ(countdown->CurrentTimer(), 1.0f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);
    EXPECT_TRUE(Counting());
}

TEST_F(SkipCountdownTest, ACountdownOfNoLengthShowsTheSkipControlOnTheFirstFrame) {
    // At scale 0 the frame adds no game time, so the end has to be noticed even when the timer
    // does not move. Each round destroys its root and builds a new one.
    for (float scale : {1.0f, 0.0f}) {
        Build(0.0f);
        w.world.Clock().SetTimeScale(scale);
        w.world.Step(0.02f);
        EXPECT_TRUE(skip->ActiveSelf()) << "time scale " << scale;
        EXPECT_FALSE(imageNode->ActiveSelf());
        w.world.Destroy(*root);
    }
}

TEST_F(SkipCountdownTest, ReactivationRestartsTheCountdownInFull) {
    Build(1.0f);
    w.world.Step(0.5f);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_FLOAT_EQ(countdown->CurrentTimer(), 1.0f);
    w.world.Step(0.25f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);

    // One quarter has already run since the restart, so the third of these steps finishes the
    // count and the fourth finds it stopped.
    for (int i = 0; i < 4; ++i)
        w.world.Step(0.25f);
    ASSERT_TRUE(skip->ActiveSelf());
    // This restart begins from the finished state, so activation must also hide the skip control
    // and bring the image back.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(Counting());
    EXPECT_FLOAT_EQ(countdown->CurrentTimer(), 1.0f);
}

}  // namespace
}  // namespace tumbler::test
