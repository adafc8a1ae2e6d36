/*
 * Builds the demo world in code from a set of options and one colour scheme, and returns pointers
 * to the nodes and widgets that are to move. BuildDemoScene picks the scheme, sets up the camera
 * rig with its backdrop, and then has the tower, the ball and, if asked for, the interface built,
 * each step filling its own fields of one DemoScene. The tower has to come before the ball,
 * because the ball's splats are hung on the bits of the first slice. The nodes are created through
 * the world, and the scene holds plain pointers to them.
 */
#include "tools/demo/DemoScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/MeshDisplay.h"
#include "platform/ParticleEmitter.h"
#include "platform/Sprite.h"
#include "platform/SpriteDisplay.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UIRect.h"
#include "tools/demo/DemoCanvasFit.h"
#include "tools/demo/DemoMotion.h"
#include "tools/demo/DemoShapes.h"

namespace tumbler {

namespace {

// Takes 0xRRGGBB and returns an opaque colour: 0xFFB347 splits into 255, 179 and 71, giving about
// 1.0, 0.70 and 0.28. Bits above the lowest 24 are dropped.
ColorF Hex(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

std::shared_ptr<Material> MakeMaterial(const char* name, Material::Shading shading, Material::Blend blend,
                                       ColorF color = ColorF::White()) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->shading = shading;
    m->blend = blend;
    m->color = color;
    // Blended surfaces leave the depth buffer alone, so the glow and the fade cannot hide
    // something drawn after them.
    m->depthWrite = blend == Material::Blend::Opaque;
    return m;
}

UIRect& AddRect(SceneNode& node, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    auto& r = node.AddComponent<UIRect>();
    // With both anchors on one point the rectangle doesn't stretch with its parent: size is its
    // full size, and position is the offset from the anchor to the pivot.
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

TextLabel& AddLabel(World& world, SceneNode& parent, const char* name, const char* text, float size,
                    Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 box) {
    SceneNode& n = world.CreateNode(name, &parent);
    AddRect(n, anchor, pivot, position, box);
    auto& label = n.AddComponent<TextLabel>();
    label.fontSize = size;
    label.SetText(text);
    return label;
}

// Stacks the slices downwards from y = 0, each turned a little further than the one above: slice 4
// lies at -10 and is turned by -20 degrees. The mask carries over from slice to slice, so the
// obstacles form columns that change slowly.
void BuildTower(World& world, DemoScene& scene, const DemoOptions& o, const DemoScheme& scheme) {
    auto material = MakeMaterial("Slice", Material::Shading::VertexColor, Material::Blend::Opaque);
    SceneNode& level = world.CreateNode("Level");
    scene.tower = &level;
    int mask = 0b000100;
    // A fixed start value gives the same tower on every run. The unsigned arithmetic further down
    // wraps on overflow, which is well defined and part of the generator.
    std::uint32_t bitsState = 0x9E3779B9u;
    const float bitAngle = 360.0f / static_cast<float>(o.segments);
    for (int i = 0; i < o.slices; ++i) {
        SceneNode& slice = world.CreateNode("Slice" + std::to_string(i), &level);
        slice.SetLocalPosition({0.0f, -2.5f * static_cast<float>(i), 0.0f});
        slice.SetLocalEulerAngles({0.0f, -5.0f * static_cast<float>(i), 0.0f});
        // The obstacle layout drifts from slice to slice, as the game's does.
        bitsState = bitsState * 1664525u + 1013904223u;
        // The top four bits are below 5 in 5 of 16 cases, so just under a third of the slices flip
        // one of the six columns. The choice uses high bits because the lowest bits of such a
        // generator repeat after a few steps.
        if (i > 0 && (bitsState >> 28) < 5)
            mask ^= 1 << ((bitsState >> 8) % 6);
        // With all six columns set there would be no gap among them, so column 0 is opened:
        // 0b111111 becomes 0b111110.
        if ((mask & 0x3F) == 0x3F)
            mask &= ~1;
        for (int b = 0; b < o.segments; ++b) {
            // The first slice carries no obstacles, and segments past the sixth stay regular
            // because the mask covers only six.
            bool obstacle = i > 0 && b < 6 && (mask & (1 << b)) != 0;
            SceneNode& bit = world.CreateNode(obstacle ? "Obstacle" : "Regular", &slice);
            auto& display = bit.AddComponent<MeshDisplay>();
            // A bit's end angle is computed just as the next one's start, so neighbours meet
            // without a crack. With 6 segments, bit 1 runs from 60 to 120 degrees.
            display.mesh = std::make_shared<Mesh>(MakeRingBit(
                4.0f, 10.0f, 2.0f, bitAngle * static_cast<float>(b), bitAngle * static_cast<float>(b + 1),
                o.stepsPerSegment, obstacle ? scheme.obstacle : scheme.regular));
            display.material = material;
        }
    }
}

void BuildBall(World& world, DemoScene& scene, const DemoScheme& scheme) {
    SceneNode& ball = world.CreateNode("Ball");
    // This height lasts only while DemoMotion is absent; its Update() moves the ball between 0.5
    // and 4.25.
    ball.SetLocalPosition({0.0f, 2.4f, -7.0f});
    scene.ball = &ball;
    auto sphere = std::make_shared<Mesh>(MakeSphere(0.5f, 20, 28));
    auto& display = ball.AddComponent<MeshDisplay>();
    display.mesh = sphere;
    display.material = MakeMaterial("Ball", Material::Shading::Lit, Material::Blend::Opaque, scheme.ball);

    // The glow shares the ball's mesh and hangs below its node, so it follows each bounce as a
    // shell 1.2 times the size.
    SceneNode& glow = world.CreateNode("WhiteGlow", &ball);
    glow.SetLocalScale({1.2f, 1.2f, 1.2f});
    auto& glowDisplay = glow.AddComponent<MeshDisplay>();
    glowDisplay.mesh = sphere;
    glowDisplay.material =
        MakeMaterial("Glow", Material::Shading::Unlit, Material::Blend::Alpha, {1, 1, 1, 0.35f});

    // The shadow is not a child of the ball, or it would go up and down with it. It lies 0.01
    // above the slice so that the two surfaces don't flicker through each other.
    SceneNode& shadow = world.CreateNode("Shadow");
    shadow.SetLocalPosition({0.0f, 0.01f, -7.0f});
    shadow.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto& shadowSprite = shadow.AddComponent<SpriteDisplay>();
    shadowSprite.sprite = std::make_shared<Sprite>(MakeSoftDisc("Shadow", 64, 0.55f));
    shadowSprite.tint = {0.0f, 0.0f, 0.0f, 0.35f};
    shadowSprite.size = {1.3f, 1.3f};

    auto splat = std::make_shared<Sprite>(MakeSplat("Splat", 128, 7));
    // The splats hang on the first three bits of Slice0 and so turn with the tower. This needs at
    // least one slice and three segments, and relies on the node name given in BuildTower.
    for (int k = 0; k < 3; ++k) {
        SceneNode& s =
            world.CreateNode("Splat", &world.FindNode("Slice0")->Child(static_cast<std::size_t>(k)));
        float a = -30.0f - 25.0f * static_cast<float>(k);
        // Angles of -30, -55 and -80 degrees at distances of 7, 6.6 and 6.2 spread the splats
        // around the axis. They are set in world space, so the parent bit's own transform doesn't
        // shift them.
        Vec3 p = RotateAboutY({0.0f, 0.01f, -7.0f + 0.4f * static_cast<float>(k)}, a);
        s.SetPosition(p);
        s.SetEulerAngles({90.0f, 40.0f * static_cast<float>(k), 0.0f});
        auto& sd = s.AddComponent<SpriteDisplay>();
        sd.sprite = splat;
        sd.tint = scheme.ball.WithAlpha(0.9f - 0.25f * static_cast<float>(k));
        sd.size = {1.6f, 1.6f};
        sd.sortingOrder = -1;
    }

    SceneNode& dust = world.CreateNode("Particles", &ball);
    auto& emitter = dust.AddComponent<ParticleEmitter>(200);
    emitter.rateOverTime = 30.0f;
    emitter.startLifetime = {0.4f, 0.8f};
    emitter.startSpeed = {1.0f, 2.5f};
    emitter.startSize = {0.12f, 0.25f};
    emitter.shape = ParticleEmitterSettings::Shape::Sphere;
    emitter.shapeRadius = 0.5f;
    // Particles simulated in world space stay where they were released and trail behind the ball,
    // instead of moving along with it.
    emitter.simulationSpace = ParticleEmitterSettings::Space::World;
    emitter.startColor = {scheme.ball, ColorF::White()};
    emitter.colorOverLifeEnd = ColorF::White().WithAlpha(0.0f);
}

void BuildInterface(World& world, DemoScene& scene) {
    SceneNode& canvasNode = world.CreateNode("Canvas");
    canvasNode.SetLayer(world.LayerFromName("UI"));
    auto& canvas = canvasNode.AddComponent<Canvas>();
    canvas.referenceResolution = {1080.0f, 1920.0f};
    // Only a starting value: DemoCanvasFit sets it again from the screen's shape.
    canvas.matchWidthOrHeight = 0.0f;
    canvasNode.AddComponent<DemoCanvasFit>();
    scene.canvas = &canvasNode;
    // Used as both anchor and pivot, this measures from the parent's top edge to the element's
    // own. The bar at -110 with a height of 34 ends 144 units down, above the points at 170.
    const Vec2 top{0.5f, 1.0f};

    SceneNode& bar = world.CreateNode("LevelBar", &canvasNode);
    AddRect(bar, top, top, {0.0f, -110.0f}, {560.0f, 34.0f});
    bar.AddComponent<Image>().color = {1.0f, 1.0f, 1.0f, 0.45f};
    SceneNode& fill = world.CreateNode("LevelFill", &bar);
    fill.AddComponent<UIRect>().Stretch();
    auto& progress = fill.AddComponent<Image>();
    progress.color = {1.0f, 1.0f, 1.0f, 1.0f};
    // Equal to what DemoMotion gives at time 0, so the bar doesn't jump when the motion starts.
    progress.SetFillAmount(0.4f);
    scene.progress = &progress;
    for (int side = 0; side < 2; ++side) {
        SceneNode& disc = world.CreateNode(side == 0 ? "LevelNow" : "LevelNext", &bar);
        // Anchored to the bar's left or right end with a centred pivot, so each disc sits with its
        // middle on that end.
        AddRect(disc, {side == 0 ? 0.0f : 1.0f, 0.5f}, {0.5f, 0.5f}, {}, {96.0f, 96.0f});
        auto& img = disc.AddComponent<Image>();
        img.sprite = std::make_shared<Sprite>(MakeSoftDisc("Disc", 96, 0.06f));
        img.color = side == 0 ? ColorF{1.0f, 1.0f, 1.0f, 1.0f} : ColorF{1.0f, 1.0f, 1.0f, 0.7f};
        auto& n = AddLabel(world, disc, "LevelNumber", side == 0 ? "3" : "4", 52.0f, {0.5f, 0.5f},
                           {0.5f, 0.5f}, {}, {96.0f, 96.0f});
        n.color = {0.25f, 0.25f, 0.3f, 1.0f};
    }

    // DemoMotion counts on from 27 as well; keep the two alike, or the number jumps at the first
    // update.
    scene.points =
        &AddLabel(world, canvasNode, "Points", "27", 150.0f, top, top, {0.0f, -170.0f}, {800.0f, 200.0f});

    SceneNode& meter = world.CreateNode("FeverMeter", &canvasNode);
    // Anchor and pivot lie on the right edge at mid-height, so -40 leaves a margin of 40 units
    // whatever the canvas width.
    AddRect(meter, {1.0f, 0.5f}, {1.0f, 0.5f}, {-40.0f, 0.0f}, {26.0f, 480.0f});
    meter.AddComponent<Image>().color = {1.0f, 1.0f, 1.0f, 0.35f};
    SceneNode& meterFill = world.CreateNode("FeverFill", &meter);
    meterFill.AddComponent<UIRect>().Stretch();
    auto& fever = meterFill.AddComponent<Image>();
    fever.fillMethod = FillMethod::Vertical;
    fever.SetFillAmount(0.6f);
    fever.color = {1.0f, 0.85f, 0.3f, 1.0f};
    scene.fever = &fever;

    SceneNode& pause = world.CreateNode("PauseButton", &canvasNode);
    AddRect(pause, {0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, -60.0f}, {110.0f, 110.0f});
    auto& pauseImage = pause.AddComponent<Image>();
    pauseImage.sprite = std::make_shared<Sprite>(MakeSoftDisc("Round", 110, 0.05f));
    pauseImage.color = {0.0f, 0.0f, 0.0f, 0.18f};
    AddLabel(world, pause, "PauseText", "II", 56.0f, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {110.0f, 110.0f});

    // The 48 applies to text outside a size tag, here the second line; the first is drawn at 64.
    auto& prompt = AddLabel(world, canvasNode, "StartPrompt",
                            "<size=64>HOLD TO SMASH</size>\n<color=#FFE066>BEST 142</color>", 48.0f,
                            {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 260.0f}, {900.0f, 200.0f});
    prompt.alignment = TextAlignment::Center;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so references into it stay
// valid. Each entry holds the backdrop's two colours, three for regular bits, three for obstacles
// and the ball's. Reordering entries changes what a given options.scheme selects.
const std::vector<DemoScheme>& DemoSchemes() {
    static const std::vector<DemoScheme> schemes = {
        // Sky: light blue to lilac, warm orange rings, deep red obstacles, a pink ball.
        {{Hex(0x8FD3FE), Hex(0xC3A6FF)},
         {Hex(0xFFB347), Hex(0xF28B30), Hex(0xC8641E)},
         {Hex(0xD7263D), Hex(0xA61B2E), Hex(0x7A1222)},
         Hex(0xFF3CAC)},
        // Mint: mint to teal, white rings, near-black obstacles, a red ball.
        {{Hex(0xB8F2E6), Hex(0x5EC4B6)},
         {Hex(0xFFFFFF), Hex(0xD9E4EC), Hex(0xAFC3D0)},
         {Hex(0x2B2D42), Hex(0x1C1D2B), Hex(0x111219)},
         Hex(0xFF2E4C)},
        // Sunset: peach to rose, teal rings, dark plum obstacles, a yellow ball.
        {{Hex(0xFFD6A5), Hex(0xFF8FA3)},
         {Hex(0x3DC1D3), Hex(0x2A9DB0), Hex(0x1E7A8A)},
         {Hex(0x3D1E4A), Hex(0x2B1436), Hex(0x1D0D25)},
         Hex(0xFFE600)},
        // Night: navy to violet, lime rings, hot red obstacles, a white-hot orange ball.
        {{Hex(0x2E3A87), Hex(0x6A3093)},
         {Hex(0xB8F55A), Hex(0x8BCB3A), Hex(0x65A12A)},
         {Hex(0xFF3B3B), Hex(0xCC2424), Hex(0x991818)},
         Hex(0xFF9F1C)},
        // Candy: pale yellow to pink, lavender rings, black obstacles, a blue ball.
        {{Hex(0xFFF3B0), Hex(0xFFB5C2)},
         {Hex(0xB79CED), Hex(0x957FEF), Hex(0x7161C7)},
         {Hex(0x1B1B1E), Hex(0x101012), Hex(0x08080A)},
         Hex(0x1FA2FF)},
    };
    return schemes;
}

DemoScene BuildDemoScene(World& world, const DemoOptions& options) {
    const auto& schemes = DemoSchemes();
    // A number past the end wraps around: with five schemes, 7 selects entry 2.
    const DemoScheme& scheme = schemes[static_cast<std::size_t>(options.scheme) % schemes.size()];
    DemoScene scene;

    SceneNode& rig = world.CreateNode("GameCamera");
    rig.SetLocalPosition(options.rigPosition);
    rig.SetLocalEulerAngles({options.rigPitch, 0.0f, 0.0f});
    scene.rig = &rig;
    SceneNode& cam = world.CreateNode("Camera", &rig);
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = options.fieldOfView;
    // Wherever the backdrop doesn't reach, the clear colour continues its second colour.
    camera.background = scheme.background[1];
    scene.camera = &cam;

    // The game's backdrop: a quad 1000 units ahead of the rig, its top edge in the first colour.
    SceneNode& bg = world.CreateNode("Background", &rig);
    bg.SetLayer(world.LayerFromName("Background"));
    bg.SetLocalPosition({0.0f, 0.0f, 1000.0f});
    bg.SetLocalScale({1000.0f, 530.0f, 1000.0f});
    auto& bgDisplay = bg.AddComponent<MeshDisplay>();
    bgDisplay.mesh = std::make_shared<Mesh>(MakeBackdrop(scheme.background[0], scheme.background[1]));
    bgDisplay.material = MakeMaterial("Background", Material::Shading::Unlit, Material::Blend::Opaque);
    scene.background = &bg;

    BuildTower(world, scene, options, scheme);
    BuildBall(world, scene, scheme);
    if (options.userInterface)
        BuildInterface(world, scene);

    // A white sheet fixed in front of the camera, fully transparent at first; it shows once the
    // alpha of its material is raised.
    SceneNode& fade = world.CreateNode("Fade", &cam);
    fade.SetLayer(world.LayerFromName("Overlay"));
    fade.SetLocalPosition({0.0f, 0.0f, 0.5f});
    auto& fadeDisplay = fade.AddComponent<MeshDisplay>();
    fadeDisplay.mesh = std::make_shared<Mesh>(MakeBackdrop(ColorF::White(), ColorF::White()));
    fadeDisplay.material =
        MakeMaterial("Fade", Material::Shading::Unlit, Material::Blend::Alpha, ColorF::Clear());
    scene.fade = &fade;

    // DemoMotion copies the scene when it is constructed, so a field filled in after this point
    // would never reach it.
    if (options.turning)
        world.CreateNode("DemoMotion").AddComponent<DemoMotion>(scene);
    return scene;
}

}  // namespace tumbler
