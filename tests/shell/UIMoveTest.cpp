// Sliding UI elements: hide and show over game time, standing still while paused, never deactivating.

#include <gtest/gtest.h>

#include "platform/World.h"
#include "platform/ui/UIRect.h"
#include "shell/UIElement.h"
#include "shell/UIMove.h"

namespace tumbler {
namespace {

// An element resting at (10, 20) that hides 300 units down over 0.25 s; frames are 1/16 s.
class UIMoveTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 16.0f;

    UIMoveTest() {
        world.Logger().SetEchoToStderr(false);
        node = &world.CreateNode("Panel");
        node->SetActive(false);
        rect = &node->AddComponent<UIRect>();
        rect->anchoredPosition = {10, 20};
        move = &node->AddComponent<UIMove>();
        move->m_offset = {0, -300};
        move->m_duration = 0.25f;
        node->AddComponent<UIElement>();
        node->SetActive(true);
        world.Step(kFrame);
    }
    float Y() const { return rect->anchoredPosition.y; }

    World world;
    SceneNode* node = nullptr;
    UIRect* rect = nullptr;
    UIMove* move = nullptr;
};

TEST_F(UIMoveTest, HideSlidesToTheOffsetAndShowSlidesBack) {
    EXPECT_EQ(move->OriginalPosition(), Vec2(10, 20));
    move->Hide();  // the first step runs at once, with the last frame's delta
    EXPECT_FLOAT_EQ(Y(), 20 - 75);
    for (float y : {-130.0f, -205.0f, -280.0f, -280.0f}) {
        world.Step(kFrame);
        EXPECT_FLOAT_EQ(Y(), y);
        EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 10);
    }
    EXPECT_TRUE(node->ActiveSelf());

    rect->anchoredPosition = {10, 500};  // wherever it is, Show starts from the hidden position
    move->Show();
    EXPECT_FLOAT_EQ(Y(), -205);
    for (float y : {-130.0f, -55.0f, 20.0f, 20.0f}) {
        world.Step(kFrame);
        EXPECT_FLOAT_EQ(Y(), y);
    }
    EXPECT_TRUE(node->ActiveSelf());
}

TEST_F(UIMoveTest, APausedGameHoldsBothSlides) {
    world.Clock().SetTimeScale(0.0f);
    world.Step(kFrame);
    move->Hide();
    for (int i = 0; i < 8; ++i)
        world.Step(kFrame);
    EXPECT_FLOAT_EQ(Y(), 20);

    world.Clock().SetTimeScale(1.0f);
    for (int i = 0; i < 5; ++i)
        world.Step(kFrame);
    ASSERT_FLOAT_EQ(Y(), -280);
    world.Clock().SetTimeScale(0.0f);
    world.Step(kFrame);
    move->Show();
    for (int i = 0; i < 8; ++i)
        world.Step(kFrame);
    EXPECT_FLOAT_EQ(Y(), -280);
}

TEST_F(UIMoveTest, SlidingActivatesAnInactiveElementAndAZeroDurationJumps) {
    node->SetActive(false);
    move->m_duration = 0.0f;
    world.Clock().SetTimeScale(0.0f);
    world.Step(kFrame);
    move->Hide();
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_FLOAT_EQ(Y(), -280);
    move->Show();
    EXPECT_FLOAT_EQ(Y(), 20);
}

}  // namespace
}  // namespace tumbler
