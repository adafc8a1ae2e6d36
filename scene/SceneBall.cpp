// The ball: a sphere of pieces that assemble and burst, squashed and stretched by its motion, with a
// white glow, a shadow, splat templates and its particle emitters.

#include "platform/MeshDisplay.h"
#include "platform/ParticleEmitter.h"
#include "platform/SpriteDisplay.h"
#include "platform/World.h"
#include "scene/BallRim.h"
#include "scene/BallTrail.h"
#include "scene/SceneAssets.h"
#include "scene/SceneParts.h"
#include "scene/ScenePresets.h"
#include "scene/assets/Primitives.h"
#include "tower/LookAtCamera.h"
#include "tower/Player.h"
#include "tower/VeloticySquishAndSquash.h"

namespace tumbler {

namespace {
constexpr int kPieces = 8;
// The pieces rest at scale 100 and the sphere node at scale 2: a ball of radius 1.
constexpr float kPieceRadius = 0.005f;
// The rim's outer edge, as a part of the ball's diameter.
constexpr float kRimScale = 1.12f;

ParticleEmitter& Emitter(World& world, SceneNode& parent, const char* name, const Tuning& tuning,
                         const char* preset) {
    SceneNode& n = world.CreateNode(name, &parent);
    ParticleEmitter& e = n.AddComponent<ParticleEmitter>();
    ApplyPreset(e, tuning, preset);
    e.playOnCreate = false;  // the ball switches its emitters
    return e;
}
}  // namespace

Player& BuildBall(World& world, const Tuning& tuning, SceneNode& gameNode) {
    SceneAssets& assets = world.Service<SceneAssets>();
    Material ballLook;
    ballLook.name = "Ball";
    ballLook.shading = Material::Shading::Lit;
    ballLook.color = tuning.ballColor;
    auto ballMaterial = assets.Add(ballLook);
    Material spriteLook;
    spriteLook.name = "Sprite";
    spriteLook.blend = Material::Blend::Alpha;
    spriteLook.depthWrite = false;
    auto spriteMaterial = assets.Add(spriteLook);

    SceneNode& ballNode = world.CreateNode("Ball", &gameNode);
    ballNode.SetPosition({0.0f, 15.0f, -7.0f});
    Player& ball = ballNode.AddComponent<Player>();

    // The sphere stands on the ball's position: its bottom is where the ball touches the slices.
    SceneNode& sphere = world.CreateNode("Sphere", &ballNode);
    sphere.SetLocalPosition({0.0f, 1.0f, 0.0f});
    sphere.SetLocalScale({2.0f, 2.0f, 2.0f});
    auto& squash = sphere.AddComponent<VeloticySquishAndSquash>();
    squash.m_player = &ball;
    squash.m_smashingActive = &assets.smashingMode;

    auto pieces = SpherePieces(kPieceRadius, kPieces, 12, 4);
    for (int i = 0; i < kPieces; ++i) {
        SceneNode& piece = world.CreateNode("Piece" + std::to_string(i), &sphere);
        piece.SetLocalScale({100.0f, 100.0f, 100.0f});
        auto& display = piece.AddComponent<MeshDisplay>();
        display.mesh = pieces[static_cast<std::size_t>(i)];
        display.material = ballMaterial;
        ball.m_sphereParts.push_back(&piece);
    }
    SceneNode& bottom = world.CreateNode("BottomPoint", &sphere);
    bottom.SetLocalPosition({0.0f, -0.5f, 0.0f});
    ball.m_bottomPoint = &bottom;

    SceneNode& glow = world.CreateNode("WhiteGlow", &sphere);
    glow.SetLocalScale({1.2f, 1.2f, 1.2f});
    auto& glowSprite = glow.AddComponent<SpriteDisplay>();
    // Clear over the ball's rim, so the halo starts outside it and never washes it out.
    glowSprite.sprite = Halo(128, kRimScale / 1.7f / 1.2f, "Glow");
    glowSprite.material = spriteMaterial;
    glowSprite.tint = ColorF(1.0f, 1.0f, 1.0f, 0.55f);
    glowSprite.size = {1.7f, 1.7f};
    glow.AddComponent<LookAtCamera>();
    ball.m_whiteGlow = &glow;
    // The rim: a pale shell a little larger than the ball, inside out, so only the band around the
    // ball's outline shows. The deep body stands out from the light rings; the rim parts it from the
    // dark obstacles and the darkest backdrops. It squashes with the ball and goes with the glow when
    // the ball bursts.
    Material rimLook;
    rimLook.name = "BallRim";
    rimLook.shading = Material::Shading::Unlit;
    rimLook.color = tuning.ballRimColor;
    SceneNode& rim = world.CreateNode("Rim", &sphere);
    auto& rimDisplay = rim.AddComponent<MeshDisplay>();
    rimDisplay.mesh = InsideOutSphere(kRimScale * 0.5f, 12, 24);
    rimDisplay.material = assets.Add(rimLook);
    rim.AddComponent<BallRim>().glow = &glow;

    SceneNode& trailNode = world.CreateNode("Trail", &gameNode);
    auto& trailSprite = trailNode.AddComponent<SpriteDisplay>();
    trailSprite.sprite = Streak(32, 128, "Trail");
    trailSprite.material = spriteMaterial;
    trailSprite.tint = tuning.ballColor.WithAlpha(0.0f);
    BallTrail& trail = trailNode.AddComponent<BallTrail>();
    trail.sphere = &sphere;
    trail.glow = &glow;
    trail.display = &trailSprite;

    // The shadow lies flat; the ball places and sizes it from its ray.
    SceneNode& shadow = world.CreateNode("Shadow", &gameNode);
    shadow.SetRotation(Quat::Euler(90.0f, 0.0f, 0.0f));
    shadow.SetLocalScale({0.0f, 0.0f, 0.0f});
    auto& shadowSprite = shadow.AddComponent<SpriteDisplay>();
    shadowSprite.sprite = SoftDisc(128, 0.2f, "Shadow");
    shadowSprite.material = spriteMaterial;
    shadowSprite.tint = ColorF(0.05f, 0.02f, 0.1f, 0.45f);
    ball.m_shadow = &shadow;
    ball.m_fullShadowScale = tuning.fullShadowScale;
    ball.m_shadowDistance = tuning.shadowDistance;

    SceneNode& splats = world.CreateNode("SplatTemplates", &gameNode);
    splats.SetActive(false);
    for (unsigned i = 0; i < 3; ++i) {
        SceneNode& t = world.CreateNode("Splat", &splats);
        t.SetLocalScale({2.4f, 2.4f, 2.4f});
        auto& s = t.AddComponent<SpriteDisplay>();
        s.sprite = SplatBlot(128, 11u + i * 7u, "Splat");
        s.material = spriteMaterial;
        s.tint = tuning.ballColor;
        s.sortingOrder = 1;
        ball.m_splats.push_back(&t);
    }

    ball.m_dustParticles = &Emitter(world, ballNode, "DustParticles", tuning, "dust");
    ball.m_regularParticles = &Emitter(world, ballNode, "RegularParticles", tuning, "regular");
    ball.m_hitParticles = &Emitter(world, ballNode, "HitParticles", tuning, "hit");
    ball.m_feverParticles = &Emitter(world, ballNode, "FeverParticles", tuning, "fever");
    // The fire burns a little behind the ball as the camera sees it, so the ball and its halo stay in
    // front of the flames.
    ball.m_feverParticles->Node().SetLocalPosition({0.0f, 0.0f, 1.3f});
    ball.m_smashingMode = &assets.smashingMode;
    ball.m_feverActive = &assets.feverActive;
    ball.m_feverCounter = &assets.feverCounter;
    return ball;
}

}  // namespace tumbler
