// The renderer against a small scene in the game's layout, drawn offscreen through SDL's offscreen
// video driver and Mesa, and checked through the renderer's own read-back.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "DesktopTestSupport.h"
#include "platform/Screen.h"
#include "platform/ScreenCapture.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "render/gl/Renderer.h"
#include "render/gl/ShaderProgram.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tools/demo/DemoScene.h"

namespace tumbler {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;

class RendererTest : public test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        renderer_ = Renderer::Create(world_.Logger());
        ASSERT_NE(renderer_, nullptr);
        world_.Service<Screen>().Set(kWidth, kHeight);
    }

    // A few frames, as the game would have run before anything is looked at.
    const std::vector<std::uint8_t>& Frames(int count = 3) {
        for (int i = 0; i < count; ++i) {
            world_.Step(1.0f / 60.0f);
            EXPECT_TRUE(renderer_->RenderToPixels(world_, kWidth, kHeight, pixels_));
        }
        return pixels_;
    }

    std::unique_ptr<Renderer> renderer_;
    std::vector<std::uint8_t> pixels_;
};

TEST_F(RendererTest, TopAndBottomRowsShowTheEndsOfTheBackdropGradient) {
    test::TestScheme scheme;
    test::BuildTestScene(world_, scheme);
    const auto& px = Frames();
    // Whole rows, edge to edge: the tower stands in the middle and the label well below the top.
    EXPECT_EQ(test::CountNear(px, kWidth, 0, 2, test::To8(scheme.top), 3), kWidth * 2);
    EXPECT_EQ(test::CountNear(px, kWidth, kHeight - 2, kHeight, test::To8(scheme.bottom), 3), kWidth * 2);
}

TEST_F(RendererTest, TheGradientRunsFromTheTopColourDownToTheBottomColour) {
    test::TestScheme scheme;
    test::BuildTestScene(world_, scheme, 0);
    const auto& px = Frames();
    // With no tower the left column is backdrop all the way: red rises from top to bottom.
    test::Rgb upper = test::PixelAt(px, kWidth, 2, kHeight / 4);
    test::Rgb lower = test::PixelAt(px, kWidth, 2, kHeight * 3 / 4);
    EXPECT_LT(upper.r, lower.r);
    EXPECT_GT(upper.g, lower.g);
}

TEST_F(RendererTest, TheRingsColoursShowInTheMiddle) {
    test::TestScheme scheme;
    test::BuildTestScene(world_, scheme);
    const auto& px = Frames();
    int middle = kHeight / 2;
    // The top faces, lit from above, come out close to the palette's first colour.
    int ring = test::CountNear(px, kWidth, middle - kHeight / 6, middle + kHeight / 6,
                               test::To8(scheme.ring[0]), 24);
    EXPECT_GT(ring, kWidth * kHeight / 30);
    // And no tower colour at the top of the screen.
    EXPECT_EQ(test::CountNear(px, kWidth, 0, 4, test::To8(scheme.ring[0]), 24), 0);
}

TEST_F(RendererTest, ThePointsLabelIsDrawn) {
    test::TestScene scene = test::BuildTestScene(world_);
    std::vector<std::uint8_t> with = Frames();
    scene.points->SetText("");
    const auto& without = Frames(1);
    // The label's box lies 170 to 370 reference units below the top: rows 42 to 92 at a quarter scale.
    int y0 = 0, y1 = kHeight / 4;
    int changed = 0, white = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            test::Rgb a = test::PixelAt(with, kWidth, x, y), b = test::PixelAt(without, kWidth, x, y);
            changed += test::Near(a, b, 8) ? 0 : 1;
            white += test::Near(a, {255, 255, 255}, 10) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 300);
    EXPECT_GT(white, 150);
    EXPECT_GT(renderer_->LastFrame().drawCalls, 0);
}

// White points on the palest backdrop there can be: the glyphs' dark rim must stand at least 4.5:1
// against the white (WCAG, in linear light), where a soft shadow alone reaches under 3:1 (no pixel
// at all; 137 with the rim, at this small size).
TEST_F(RendererTest, WhiteTextKeepsADarkRimOnAWhiteBackdrop) {
    test::TestScheme scheme;
    scheme.top = scheme.bottom = ColorF::White();
    test::TestScene scene = test::BuildTestScene(world_, scheme, 0);
    scene.points->SetText("<size=74>888");
    const auto& px = Frames();
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    int white = 0, rim = 0;
    for (int y = 0; y < kHeight / 4; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const test::Rgb p = test::PixelAt(px, kWidth, x, y);
            const double l = 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
            white += test::Near(p, {255, 255, 255}, 6) ? 1 : 0;
            rim += 1.05 / (l + 0.05) >= 4.5 ? 1 : 0;
        }
    }
    ASSERT_GT(white, 300) << "the backdrop and the glyphs' insides";
    EXPECT_GT(rim, 80) << "too few pixels dark enough to set white glyphs off a white backdrop";
}

TEST_F(RendererTest, AFullFadeCoversEverythingAndAClearOneNothing) {
    test::TestScene scene = test::BuildTestScene(world_);
    std::vector<std::uint8_t> clear = Frames();
    scene.fade->color = ColorF::White();
    const auto& white = Frames(1);
    EXPECT_EQ(test::CountNear(white, kWidth, 0, kHeight, {255, 255, 255}, 1), kWidth * kHeight);
    EXPECT_LT(test::CountNear(clear, kWidth, 0, kHeight, {255, 255, 255}, 1), kWidth * kHeight / 10);
}

TEST_F(RendererTest, OnlyTheMeshWhoseColoursChangedIsSentAgain) {
    test::TestScene scene = test::BuildTestScene(world_);
    Frames(2);
    EXPECT_EQ(renderer_->LastFrame().colorUploads, 0);
    Mesh& mesh = scene.bits[3]->PrivateMesh();
    Frames(1);  // the private copy is a new mesh: sent whole once
    std::vector<Color8> glow(mesh.VertexCount(), Color8{255, 255, 255, 255});
    mesh.SetColors8(glow);
    Frames(1);
    EXPECT_EQ(renderer_->LastFrame().colorUploads, 1);
    // Colours only: four bytes a vertex, far less than the mesh with its positions and normals.
    std::int64_t colourBytes = static_cast<std::int64_t>(mesh.VertexCount()) * 4;
    Frames(1);
    EXPECT_EQ(renderer_->LastFrame().colorUploads, 0);
    std::int64_t idle = renderer_->LastFrame().uploadedBytes;
    mesh.SetColors8(glow);
    Frames(1);
    EXPECT_EQ(renderer_->LastFrame().uploadedBytes - idle, colourBytes);
}

TEST_F(RendererTest, TheBitsOfEverySliceShareOneDrawCall) {
    test::BuildTestScene(world_, {}, 2);
    Frames(2);
    int few = renderer_->LastFrame().drawCalls;
    World many{1};
    many.Service<Screen>().Set(kWidth, kHeight);
    test::BuildTestScene(many, {}, 24);
    for (int i = 0; i < 2; ++i) {
        many.Step(1.0f / 60.0f);
        renderer_->RenderToPixels(many, kWidth, kHeight, pixels_);
    }
    EXPECT_GE(renderer_->LastFrame().meshesDrawn, 24 * 8 - 40);  // some of the lowest may fall outside
    EXPECT_EQ(renderer_->LastFrame().drawCalls, few);
}

TEST_F(RendererTest, FacesTurnedAwayFromTheEyeAreNotSent) {
    test::TestScene scene = test::BuildTestScene(world_, {}, 3);
    Frames(2);
    std::int64_t sent = renderer_->LastFrame().triangles;
    std::int64_t built = 0;
    for (const MeshDisplay* bit : scene.bits)
        built += static_cast<std::int64_t>(bit->mesh->Triangles().size() / 3);
    // Closed rings: about half their faces turn away; the backdrop and the label add a few.
    EXPECT_LT(sent, built * 3 / 4);
    EXPECT_GT(sent, built / 4);
}

TEST_F(RendererTest, TheDemoSceneStaysWithinTheDrawCallBudget) {
    DemoOptions options;
    options.slices = 30;
    BuildDemoScene(world_, options);
    Frames(3);
    // Sprites, particles and images of several textures share draw calls (12 when each texture took
    // one of its own).
    EXPECT_LE(renderer_->LastFrame().drawCalls, 8);
    EXPECT_GT(renderer_->LastFrame().particlesDrawn, 0);
    EXPECT_GT(renderer_->LastFrame().spritesDrawn, 0);
    EXPECT_GT(renderer_->LastFrame().glyphsDrawn, 0);
}

// A grey sphere close to the lens, lit or flat. Returns the brightest and the darkest red value.
std::pair<int, int> SphereRange(World& world, Renderer& renderer, Material::Shading shading,
                                std::vector<std::uint8_t>& pixels) {
    SceneNode& cam = world.CreateNode("Camera");
    cam.AddComponent<Camera>().fieldOfView = 60.0f;
    SceneNode& ball = world.CreateNode("Ball");
    ball.SetLocalPosition({0.0f, 0.0f, 3.0f});
    auto& d = ball.AddComponent<MeshDisplay>();
    d.mesh = std::make_shared<Mesh>(MakeSphere(1.0f, 24, 32));
    d.material = test::MakeTestMaterial(shading, Material::Blend::Opaque, {0.5f, 0.5f, 0.5f, 1.0f});
    world.Step(1.0f / 60.0f);
    renderer.RenderToPixels(world, kWidth, kHeight, pixels);
    int hi = 0, lo = 255;
    for (int y = kHeight / 2 - 40; y < kHeight / 2 + 40; ++y) {
        for (int x = kWidth / 2 - 40; x < kWidth / 2 + 40; ++x) {
            int r = test::PixelAt(pixels, kWidth, x, y).r;
            hi = std::max(hi, r);
            lo = std::min(lo, r);
        }
    }
    return {hi, lo};
}

TEST_F(RendererTest, ALitMeshHasAHighlightAndAShadedSide) {
    auto [hi, lo] = SphereRange(world_, *renderer_, Material::Shading::Lit, pixels_);
    EXPECT_GT(hi, 127 * 13 / 10);  // a highlight brighter than any diffuse light gives grey
    EXPECT_LT(lo, 127 * 8 / 10);
}

TEST_F(RendererTest, AnUnlitMeshShowsItsColourAsIs) {
    auto [hi, lo] = SphereRange(world_, *renderer_, Material::Shading::Unlit, pixels_);
    EXPECT_NEAR(hi, 127, 2);
    EXPECT_NEAR(lo, 127, 2);
}

TEST_F(RendererTest, AHorizontalFillCoversOnlyItsShareOfTheImage) {
    SceneNode& canvas = world_.CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    SceneNode& bar = world_.CreateNode("Bar", &canvas);
    bar.AddComponent<UIRect>().Stretch();
    auto& image = bar.AddComponent<Image>();
    image.color = ColorF::Red();
    image.SetFillAmount(0.25f);
    const auto& px = Frames(1);
    int y = kHeight / 2;
    EXPECT_TRUE(test::Near(test::PixelAt(px, kWidth, kWidth / 8, y), {255, 0, 0}, 2));
    EXPECT_TRUE(test::Near(test::PixelAt(px, kWidth, kWidth / 2, y), {0, 0, 0}, 2));
}

// A round-ended plate (a 64 x 32 pill) drawn 250 x 50 pixels: nine-sliced, its ends stay half circles
// of the plate's height; stretched whole, they would turn into long ovals.
TEST_F(RendererTest, ANineSlicedPlateKeepsRoundEndsAtAnyWidth) {
    auto pill = std::make_shared<Sprite>();
    pill->name = "Pill";
    pill->width = 64;
    pill->height = 32;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float cx = std::clamp(static_cast<float>(x) + 0.5f, 16.0f, 48.0f);
            const bool in =
                std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - 16.0f) <= 16.0f;
            pill->pixels.push_back(Color8{255, 255, 255, static_cast<std::uint8_t>(in ? 255 : 0)});
        }
    }
    SceneNode& canvas = world_.CreateNode("Canvas");
    canvas.AddComponent<Canvas>();  // 1080 x 1920 units on 270 x 480 pixels: a quarter
    SceneNode& plate = world_.CreateNode("Plate", &canvas);
    plate.AddComponent<UIRect>().sizeDelta = {1000.0f, 200.0f};  // pixels 10..260 by 215..265
    auto& image = plate.AddComponent<Image>();
    image.sprite = pill;
    image.color = ColorF::White();
    for (int border : {16, 0}) {
        SCOPED_TRACE(border > 0 ? "nine-sliced" : "stretched");
        image.sliceBorder = border;
        const auto& px = Frames(1);
        // Inside the left end's half circle (centre 35, 240, radius 25), outside an oval end's.
        const bool round = test::PixelAt(px, kWidth, 40, 218).r > 200;
        EXPECT_EQ(round, border > 0);
        EXPECT_TRUE(test::Near(test::PixelAt(px, kWidth, 13, 222), {0, 0, 0}, 8)) << "the corner is cut";
        EXPECT_TRUE(test::Near(test::PixelAt(px, kWidth, 135, 240), {255, 255, 255}, 2));
    }
}

TEST_F(RendererTest, ARadialFillCoversTheQuarterClockwiseFromTheTop) {
    SceneNode& canvas = world_.CreateNode("Canvas");
    canvas.AddComponent<Canvas>();
    SceneNode& dial = world_.CreateNode("Dial", &canvas);
    dial.AddComponent<UIRect>().Stretch();
    auto& image = dial.AddComponent<Image>();
    image.fillMethod = FillMethod::Radial;
    image.color = ColorF::White();
    image.SetFillAmount(0.25f);
    const auto& px = Frames(1);
    // Upper right quarter filled, the other three not.
    EXPECT_TRUE(test::Near(test::PixelAt(px, kWidth, kWidth * 3 / 4, kHeight / 4), {255, 255, 255}, 2));
    EXPECT_TRUE(test::Near(test::PixelAt(px, kWidth, kWidth / 4, kHeight / 4), {0, 0, 0}, 2));
    EXPECT_TRUE(test::Near(test::PixelAt(px, kWidth, kWidth * 3 / 4, kHeight * 3 / 4), {0, 0, 0}, 2));
}

TEST_F(RendererTest, ACaptureRequestWritesAPngAtThreeTimesTheScreen) {
    test::TestScheme scheme;
    test::BuildTestScene(world_, scheme);
    Frames(2);
    test::TempDir dir;
    const std::string file = dir.File("capture.png");
    ASSERT_TRUE(world_.Service<ScreenCapture>().Request(file, 3));
    EXPECT_TRUE(renderer_->ServeCaptures(world_));
    EXPECT_TRUE(world_.Service<ScreenCapture>().Pending().empty());

    int w = 0, h = 0, channels = 0;
    unsigned char* png = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr) << "not a readable PNG";
    EXPECT_EQ(w, kWidth * 3);
    EXPECT_EQ(h, kHeight * 3);
    std::vector<std::uint8_t> pixels(png,
                                     png + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(png);
    EXPECT_TRUE(test::Near(test::PixelAt(pixels, w, w / 2, 1), test::To8(scheme.top), 3));
}

TEST_F(RendererTest, ACaptureThatCannotBeWrittenSaysSo) {
    test::BuildTestScene(world_);
    test::LogCapture log(world_.Logger());
    ASSERT_TRUE(world_.Service<ScreenCapture>().Request("/nonexistent-folder/shot.png", 1));
    EXPECT_FALSE(renderer_->ServeCaptures(world_));
    EXPECT_TRUE(log.Contains("Screenshot failed: /nonexistent-folder/shot.png (270x480)"));
}

// Compiled and linked in one go or in two halves, a program that cannot be built names the stage
// that failed, once, when it is checked; one that builds is ready however often it is checked.
class ShaderProgramTest : public test::GlTest {};

TEST_F(ShaderProgramTest, AFailedProgramIsToldWhenCheckedAndAGoodOneIsReady) {
    constexpr std::string_view kVertex =
        "out vec2 v_uv;\nvoid main() { v_uv = vec2(0.0); gl_Position = vec4(0.0); }";
    constexpr std::string_view kFragment =
        "in vec2 v_uv;\nout vec4 o_color;\nvoid main() { o_color = vec4(v_uv, 0.0, 1.0); }";
    constexpr std::string_view kOtherVarying =
        "in vec3 v_other;\nout vec4 o_color;\nvoid main() { o_color = vec4(v_other, 1.0); }";
    struct Case {
        std::string_view vertex, fragment, line;
    };
    const Case cases[] = {
        {"void main() { nonsense; }", kFragment, "Renderer: vertex shader 't' failed: "},
        {kVertex, "void main() { nonsense; }", "Renderer: fragment shader 't' failed: "},
        {kVertex, kOtherVarying, "Renderer: program 't' failed to link: "},
        {kVertex, kFragment, ""},
    };
    for (const Case& c : cases) {
        for (bool halves : {false, true}) {
            SCOPED_TRACE(std::string(c.line) + (halves ? " (Start, then Check)" : " (Build)"));
            test::LogCapture log(world_.Logger());
            ShaderProgram program;
            bool built = false;
            if (halves) {
                program.Start("t", "", c.vertex, c.fragment);
                EXPECT_TRUE(log.lines.empty()) << "nothing is asked before Check";
                built = program.Check(world_.Logger());
            } else {
                built = program.Build("t", "", c.vertex, c.fragment, world_.Logger());
            }
            EXPECT_EQ(built, c.line.empty());
            EXPECT_EQ(program.Valid(), built);
            EXPECT_EQ(program.Check(world_.Logger()), built) << "a second check changes nothing";
            if (c.line.empty()) {
                EXPECT_TRUE(log.lines.empty());
            } else {
                // Once (the compiler's message may end in a line break of its own).
                ASSERT_FALSE(log.lines.empty());
                EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                                        [](const std::string& l) { return l.rfind("Renderer:", 0) == 0; }),
                          1);
                EXPECT_EQ(log.lines[0].rfind(c.line, 0), 0u) << log.lines[0];
            }
        }
    }
}

}  // namespace
}  // namespace tumbler
