// Where the game's canvas puts things on the screens it meets: a phone, the narrowest phones, the
// desktop's portrait window and a landscape one.

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Screen.h"
#include "platform/ui/UIRect.h"
#include "support/CaseName.h"
#include "support/GameSceneWorld.h"
#include "tower/EasyGameCamera.h"

namespace tumbler::test {
namespace {

struct ScreenCase {
    const char* name;
    int width, height;
};

class GameSceneLayout : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.Ready());
        w.world.Service<Screen>().Set(GetParam().width, GetParam().height);
        w.Frame();
    }
    PixelRect RectOf(std::string_view name) {
        SceneNode* node = w.scene.gameUi->FindDescendant(name);
        EXPECT_NE(node, nullptr) << name;
        UIRect* rect = node != nullptr ? node->GetComponent<UIRect>() : nullptr;
        return rect != nullptr ? rect->ScreenRect() : PixelRect{};
    }
    GameSceneWorld w;
};

// The first run's question stays up until it is answered: a low strip inside the screen, under the
// storage line and the start prompt, so the first games play in the clear above it.
TEST_P(GameSceneLayout, ThePrivacyPanelIsALowStripUnderThePromptAndTheStorageLine) {
    const float width = static_cast<float>(GetParam().width), height = static_cast<float>(GetParam().height);
    const PixelRect panel = RectOf("PrivacyPolicy");
    EXPECT_GE(panel.x, 0.0f);
    EXPECT_LE(panel.Right(), width);
    EXPECT_LE(panel.Bottom(), height);
    const float covered = (height - panel.y) / height;
    if (width <= height)
        EXPECT_LE(covered, 0.14f) << "share of the screen's height from the panel's top down";
    else
        EXPECT_GE(panel.x, width * 0.5f) << "in the corner beside the tower";
    const PixelRect notice = RectOf("StorageNoticeLine");
    EXPECT_TRUE(panel.y >= notice.Bottom() || panel.x >= notice.Right()) << "clear of the storage line";
    EXPECT_GE(panel.y, RectOf("TapToPlay").Bottom());
    for (const char* control : {"ReadPolicy", "AcceptPolicy"}) {
        const PixelRect button = RectOf(control);
        EXPECT_GE(button.x, panel.x) << control;
        EXPECT_LE(button.Right(), panel.Right()) << control;
        EXPECT_GE(button.height, 0.04f * std::min(width, height)) << control << ": big enough for a thumb";
    }
    EXPECT_LE(RectOf("ReadPolicy").Right(), RectOf("AcceptPolicy").x);
}

// The points, the meter, the title and the prompt keep off the ball as it bounces on the top slice,
// on a landscape screen as on a portrait one; the lens closes in on a landscape one only.
TEST_P(GameSceneLayout, TheHudKeepsOffTheBallAndOnlyALandscapeLensClosesIn) {
    const float width = static_cast<float>(GetParam().width), height = static_cast<float>(GetParam().height);
    const Camera& lens = *w.scene.camera->Camera();
    if (width <= height)
        EXPECT_FLOAT_EQ(lens.fieldOfView, 60.0f) << "portrait keeps the built lens";
    else
        EXPECT_LT(lens.fieldOfView, 40.0f) << "landscape closes in";
    ASSERT_TRUE(w.UntilRising());
    float highest = 1e9f;
    for (int i = 0; i < 40; ++i) {  // up to the top of the bounce
        const Vec3 ball = w.ball->Node().Position();
        for (float up : {-0.5f, 0.0f, 0.5f}) {
            const Vec3 p = lens.WorldToScreenPoint(ball + Vec3{0.0f, up, 0.0f}, width, height);
            highest = std::min(highest, p.y);
            EXPECT_GT(p.y, 0.0f) << "the ball stays in the picture";
            for (const char* hud : {"PointsFrame", "FeverMeterBack", "Logo", "TapToPlay", "PrivacyPolicy"})
                EXPECT_FALSE(RectOf(hud).Contains({p.x, p.y}))
                    << hud << " covers the ball at " << p.x << ", " << p.y;
        }
        w.Frame();
    }
    EXPECT_GT(highest, 0.1f * height);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameSceneLayout,
                         ::testing::Values(ScreenCase{"phone 1080x1920", 1080, 1920},
                                           ScreenCase{"narrow phone 1080x2340", 1080, 2340},
                                           ScreenCase{"window 540x960", 540, 960},
                                           ScreenCase{"landscape 1280x720", 1280, 720}),
                         ByCaseName());

}  // namespace
}  // namespace tumbler::test
