// The frame description a world gathers into, without a GL context: what a backend is asked to draw.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Screen.h"
#include "platform/SpriteDisplay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "render/FrameGather.h"
#include "render/GlyphAtlas.h"
#include "support/TestScene.h"

namespace tumbler {
namespace {

// 270 is a quarter of the 1080 that the button test divides by, so 200 canvas units come out 50
// pixels wide.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

// The tests share one output: Gather refills out_, and both Count overloads read whatever the last
// Gather left there. Counts taken before a Gather are zero, and counts needed for comparison must
// be saved before the next one.
class FrameGatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_.Logger().SetEchoToStderr(false);
        // A fatal failure in SetUp keeps the test body from running, so no test gathers with an
        // atlas that did not load.
        ASSERT_TRUE(atlas_.LoadCompiled(world_.Logger()));
        world_.Service<Screen>().Set(kWidth, kHeight);
    }
    // Steps the world once before gathering, so changes a test made to nodes pass through one
    // update first. The returned reference is to out_ itself: a later Gather changes what an
    // earlier caller still holds.
    const FrameDescription& Gather() {
        world_.Step(1.0f / 60.0f);
        gather_.Gather(world_, kWidth, kHeight, ++frame_, atlas_, out_);
        return out_;
    }
    int Count(LayerClass layer) const {
        return static_cast<int>(std::count_if(out_.meshes.begin(), out_.meshes.end(),
                                              [&](const MeshDraw& m) { return m.layer == layer; }));
    }
    int Count(Quad::Mode mode) const {
        return static_cast<int>(std::count_if(out_.uiQuads.begin(), out_.uiQuads.end(),
                                              [&](const Quad& q) { return q.mode == mode; }));
    }

    World world_{1};
    GlyphAtlas atlas_;
    FrameGather gather_;
    FrameDescription out_;
    std::int64_t frame_ = 0;
};

TEST_F(FrameGatherTest, TheSceneSortsIntoLayersWithTheBackdropsBottomColourAsTheClear) {
    test::TestScheme scheme;
    test::TestScene scene = test::BuildTestScene(world_, scheme, 3);
    const FrameDescription& frame = Gather();
    ASSERT_TRUE(frame.hasCamera);
    // The camera sits on the rig's first child, not on the rig itself.
    EXPECT_EQ(gather_.LastCamera(), scene.rig->Children()[0]->GetComponent<Camera>());
    EXPECT_TRUE(frame.hasBackdrop);
    EXPECT_EQ(frame.clearColor.r, scheme.bottom.r);
    EXPECT_EQ(frame.clearColor.b, scheme.bottom.b);
    EXPECT_EQ(Count(LayerClass::Background), 1);
    // The scene is built with 3, and each unit brings eight meshes. Adding the culled ones makes
    // the sum 24 however many of them the camera sees.
    EXPECT_EQ(Count(LayerClass::World) + frame.meshesCulled, 3 * 8);
    // The fade is fully clear: nothing to draw.
    EXPECT_EQ(Count(LayerClass::Overlay), 0);
    // Opaque black gives the fade an alpha of 1, so it now has something to draw.
    scene.fade->color = ColorF::Black();
    Gather();
    EXPECT_EQ(Count(LayerClass::Overlay), 1);
    auto overlay = std::find_if(out_.meshes.begin(), out_.meshes.end(),
                                [](const MeshDraw& m) { return m.layer == LayerClass::Overlay; });
    EXPECT_EQ(overlay->blend, Material::Blend::Alpha);
    EXPECT_EQ(overlay->color.a, 1.0f);
}

TEST_F(FrameGatherTest, MeshesBehindTheCameraAreCulledAndTheRestCarryTheirDepth) {
    test::TestScene scene = test::BuildTestScene(world_, {}, 1);
    Gather();
    // Kept as a number because the next Gather overwrites out_.
    const int drawn = Count(LayerClass::World);
    ASSERT_GT(drawn, 0);
    for (const MeshDraw& m : out_.meshes) {
        if (m.layer == LayerClass::World) {
            EXPECT_GT(m.depth, 0.0f);
        }
    }
    // Moves the whole tower behind the camera. The final count can match only if all eight meshes
    // were drawn before the move: eight culled now, eight fewer drawn.
    scene.tower->SetLocalPosition({0.0f, 0.0f, -200.0f});
    Gather();
    EXPECT_EQ(out_.meshesCulled, 8);
    EXPECT_EQ(Count(LayerClass::World), drawn - 8);
}

TEST_F(FrameGatherTest, WithoutACameraOnlyTheUserInterfaceIsDescribed) {
    test::TestScene scene = test::BuildTestScene(world_, {}, 2);
    // The camera's node is a child of the rig and goes inactive with it. The tower stays active,
    // yet without a camera none of its meshes are described.
    scene.rig->SetActive(false);
    const FrameDescription& frame = Gather();
    EXPECT_FALSE(frame.hasCamera);
    EXPECT_TRUE(frame.meshes.empty());
    EXPECT_EQ(frame.clearColor.r, 0.0f);
    EXPECT_GT(frame.uiQuads.size(), 0u);
}

TEST_F(FrameGatherTest, ALabelBecomesShadowRimAndGlyphQuadsReadingTheAtlas) {
    test::BuildTestScene(world_, {}, 1);  // the points label reads "88"
    const FrameDescription& frame = Gather();
    // Two characters in three passes give the six quads asserted below; that assertion is fatal
    // because the lines after it index up to 5.
    EXPECT_EQ(frame.glyphsDrawn, 2);
    EXPECT_EQ(Count(Quad::Mode::GlyphShadow), 2);
    EXPECT_EQ(Count(Quad::Mode::GlyphOutline), 2);
    EXPECT_EQ(Count(Quad::Mode::Glyph), 2);
    // Shadows first, then rims, then the glyphs, so each layer lies over the one before.
    ASSERT_EQ(frame.uiQuads.size(), 6u);
    EXPECT_EQ(frame.uiQuads[0].mode, Quad::Mode::GlyphShadow);
    EXPECT_EQ(frame.uiQuads[5].mode, Quad::Mode::Glyph);
    for (const Quad& q : frame.uiQuads)
        EXPECT_EQ(q.texture.kind, QuadTexture::Kind::Glyphs);
}

TEST_F(FrameGatherTest, ADisabledControlsImageIsDimmedAndAHalfFillCoversHalf) {
    test::BuildTestScene(world_, {}, 1);
    SceneNode& canvas = *world_.FindNode("Canvas");
    SceneNode& button = world_.CreateNode("Button", &canvas);
    auto& rect = button.AddComponent<UIRect>();
    rect.sizeDelta = {200.0f, 100.0f};
    auto& image = button.AddComponent<Image>();
    // With white as the base colour, the tint's alpha should arrive unchanged in the quad.
    image.color = ColorF::White();
    image.fillMethod = FillMethod::Horizontal;
    image.SetFillAmount(0.5f);
    button.AddComponent<Button>().interactable = false;
    Gather();
    auto it = std::find_if(out_.uiQuads.begin(), out_.uiQuads.end(),
                           [](const Quad& q) { return q.mode == Quad::Mode::Image; });
    ASSERT_NE(it, out_.uiQuads.end());
    // The sprite's address shows that the quad found belongs to this button.
    EXPECT_EQ(it->texture.sprite, &image.sprite);
    EXPECT_FLOAT_EQ(it->color.a, UiStyle{}.disabledTint.a);
    float width = it->corners[1].position.x - it->corners[0].position.x;
    // Half of 200 units at a scale of 270 / 1080 is 25 pixels, allowed to be off by half a pixel.
    EXPECT_NEAR(width, 0.5f * 200.0f * (kWidth / 1080.0f), 0.5f);
}

TEST_F(FrameGatherTest, SpritesGoByTheirSortingOrderThenFarToNear) {
    test::BuildTestScene(world_, {}, 1);
    auto sprite = [&](const char* name, float z, int order, Material::Blend blend) {
        SceneNode& node = world_.CreateNode(name);
        node.SetLocalPosition({0.0f, 0.0f, z});
        auto& s = node.AddComponent<SpriteDisplay>();
        s.sortingOrder = order;
        s.material = test::MakeTestMaterial(Material::Shading::Unlit, blend, ColorF::White());
        return &s;
    };
    // The three are created in the reverse of the expected order, so creation order cannot pass
    // the test. NearLate and Near share a depth and differ in sorting order; Near and Far share a
    // sorting order and differ in depth.
    SpriteDisplay* nearLate = sprite("NearLate", -20.0f, 1, Material::Blend::Alpha);
    SpriteDisplay* near = sprite("Near", -20.0f, 0, Material::Blend::Additive);
    SpriteDisplay* far = sprite("Far", 20.0f, 0, Material::Blend::Alpha);
    const FrameDescription& frame = Gather();
    ASSERT_EQ(frame.spritesDrawn, 3);
    ASSERT_EQ(frame.worldQuads.size(), 3u);
    EXPECT_EQ(frame.worldQuads[0].texture.sprite, &far->sprite);
    EXPECT_EQ(frame.worldQuads[1].texture.sprite, &near->sprite);
    // The additive sprite stays between two alpha ones: sprites are not grouped by blend mode.
    EXPECT_EQ(frame.worldQuads[1].blend, Material::Blend::Additive);
    EXPECT_EQ(frame.worldQuads[2].texture.sprite, &nearLate->sprite);
}

TEST_F(FrameGatherTest, GatheringTheSameSceneAgainGivesTheSameDescription) {
    test::BuildTestScene(world_, {}, 3);
    Gather();
    const std::size_t meshes = out_.meshes.size(), quads = out_.uiQuads.size();
    const auto* data = out_.meshes.data();
    // Calls the gatherer directly, not through the helper, so the world is not stepped and nothing
    // but the frame number differs.
    gather_.Gather(world_, kWidth, kHeight, ++frame_, atlas_, out_);
    EXPECT_EQ(out_.meshes.size(), meshes);
    EXPECT_EQ(out_.uiQuads.size(), quads);
    EXPECT_EQ(out_.meshes.data(), data);  // the same storage: no allocation once the frame was seen
}

}  // namespace
}  // namespace tumbler
