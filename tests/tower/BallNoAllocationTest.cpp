// Play allocates nothing once the splat pool is warm: falling, bouncing and leaving splats, smashing
// with the camera shake, clearing slices, the fever's decay, and the camera's shake and follow.
// Allocations are counted by the test support's operator new.

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "BallFixture.h"

namespace tumbler {
namespace {

using test::kRegularRing;

class BallNoAllocation : public test::BallTest {
protected:
    void SetUp() override {
        game.animate = false;  // a slice's own fly-apart run allocates its per-child arrays
        Build(std::vector<std::int32_t>(60, kRegularRing));
        // In a long run every pooled slice has carried splats before, so its node's list of
        // children has room for a few more than its bits.
        for (HelixSlice* slice : tower) {
            std::vector<SceneNode*> extra;
            for (int i = 0; i < 8; ++i)
                extra.push_back(&world.CreateNode("Extra", &slice->Node()));
            for (SceneNode* node : extra)
                world.Destroy(*node);
        }
        Step();
    }
    long Allocations(int frames) {
        return test::AllocationsIn([&] { Step(frames); });
    }
};

TEST_F(BallNoAllocation, BouncingAndLeavingSplatsAllocatesNothing) {
    Assemble();
    Step(100);  // the slices' splat lists and the slice node's children have grown to their size
    EXPECT_EQ(Allocations(400), 0);
    EXPECT_FALSE(tower[0]->m_splats.empty());
}

TEST_F(BallNoAllocation, SmashingThroughSlicesIntoTheFeverAllocatesNothing) {
    Assemble();
    Step(100);
    smashing.Value = true;
    EXPECT_EQ(Allocations(150), 0);
    EXPECT_GE(game.clears.size(), 21u);
    EXPECT_TRUE(fever.Value);
    smashing.Value = false;
    EXPECT_EQ(Allocations(200), 0);  // the fever runs out while the ball bounces
    EXPECT_FALSE(fever.Value);
}

}  // namespace
}  // namespace tumbler
