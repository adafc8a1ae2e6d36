// The game's own canvas: the points at the top, the fever meter, the start prompt and logo, the best
// score, the end-of-game panel, the continue panel with its countdown, and the privacy panel. It is
// laid out on a smaller reference resolution than the window manager's, so the game's numbers (the
// points' size 74) read large on a phone.

#include <string>

#include "game/EasySystem.h"
#include "game/PrivacyPolicyModal.h"
#include "game/SkipCountdown.h"
#include "game/TopScore.h"
#include "game/Tumbler.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "scene/HitEffects.h"
#include "scene/Pulse.h"
#include "scene/SceneParts.h"
#include "scene/ScoreCard.h"
#include "scene/WideLayout.h"
#include "scene/assets/Primitives.h"
#include "scene/ui/UiFactory.h"
#include "shell/StorageNotice.h"

namespace tumbler {

namespace {
const ColorF kAccent{1.0f, 0.24f, 0.5f, 1.0f};
const ColorF kPanel{0.08f, 0.07f, 0.16f, 0.78f};
const ColorF kTrack{0.08f, 0.05f, 0.16f, 0.22f};
constexpr float kPointsScale = 1.5f;
constexpr const char* kStartPrompt = "HOLD TO SMASH\n<size=10>\n<size=30>AVOID DARK PIECES";

// Controls reach the live game at the moment they are pressed, never a template's copy.
Tumbler* LiveGame() {
    return dynamic_cast<Tumbler*>(EasySystem::CurrentGame());
}

PrivacyPolicyModal* LivePrivacyPanel() {
    Tumbler* game = LiveGame();
    SceneNode* panel = game != nullptr ? game->Node().FindDescendant("PrivacyPolicy") : nullptr;
    return panel != nullptr ? panel->GetComponent<PrivacyPolicyModal>() : nullptr;
}

void BuildContinuePanel(UiFactory& ui, World& world, SceneNode& canvas, Tumbler& game, const Tuning& tuning) {
    SceneNode& menu = ui.Rect(canvas, "ReviveMenu", Anchor::Fill(), {0, 0});
    menu.SetActive(false);
    SceneNode& dim = ui.Rect(menu, "Dim", Anchor::Fill(), {0, 0});
    ui.Picture(dim, nullptr, kPanel, true);
    SceneNode& title = ui.Rect(menu, "Title", Anchor::Center(), {560, 120}, {0, 230});
    ui.Label(title, "CONTINUE?", 64, ColorF::White());

    // The time left to take the offer: a ring that closes clockwise over a faint full one. It and the
    // controls sit under the tower's top, where the bit that ended the game shows through the dim, and
    // above the first run's privacy panel; the skip control takes the ring's place when it is done.
    auto ring = Ring(192, 0.22f, "CountdownRing");
    SceneNode& countdown = ui.Rect(menu, "Countdown", Anchor::Center(), {170, 170}, {0, -60});
    ui.Picture(countdown, ring, ColorF(1, 1, 1, 0.2f));
    SceneNode& countdownFill = ui.Rect(countdown, "Fill", Anchor::Fill(), {0, 0});
    Image& fill = ui.Picture(countdownFill, ring, kAccent);
    fill.fillMethod = FillMethod::Radial;
    Button& revive = ui.TextButton(menu, "ReviveButton", Anchor::Center(), {340, 100}, {0, -200}, "CONTINUE",
                                   kAccent, ColorF::White(), Pill(340, 100, "ReviveShape"));
    revive.onClick = [] {
        if (Tumbler* g = LiveGame())
            g->ContinueTheGame();
    };
    game.ReviveButton = &revive;

    Button& skip = ui.TextButton(menu, "SkipButton", Anchor::Center(), {260, 80}, {0, -60}, "NO THANKS",
                                 ColorF(1, 1, 1, 0.18f), ColorF::White(), Pill(260, 80, "SkipShape"));
    skip.Node().SetActive(false);
    skip.onClick = [] {
        if (Tumbler* g = LiveGame())
            g->GameOver(false);
    };

    SkipCountdown& sc = menu.AddComponent<SkipCountdown>();
    sc.CountdownAmount = tuning.skipCountdownSeconds;
    sc.SkipButtonGO = &skip.Node();
    sc.CountdownImageGO = &countdown;
    sc.CountdownImage = &fill;
    game.m_reviveMenu = &menu;
    (void)world;
}

// One low strip under everything else on the screen, so the first games play in the clear above it:
// the line at the left, both answers at the right. It fits the narrowest phones' canvas (about 530
// units across) and a landscape screen's short side.
void BuildPrivacyPanel(UiFactory& ui, SceneNode& canvas, const Tuning& tuning) {
    constexpr float kWidth = 512.0f, kHeight = 84.0f, kButtonHeight = 58.0f, kGap = 12.0f;
    constexpr float kReadWidth = 150.0f, kAcceptWidth = 96.0f;
    SceneNode& panel = ui.Rect(canvas, "PrivacyPolicy", Anchor::Bottom(), {kWidth, kHeight}, {0, 12});
    ui.Picture(panel, RoundedRect(120, 84, 28, "PrivacyShape"), kPanel, true).sliceBorder = 28;
    const Anchor right{{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}};
    const float buttonsWidth = kReadWidth + kAcceptWidth + 3.0f * kGap;
    SceneNode& text =
        ui.Rect(panel, "Text", Anchor::Fill(), {-buttonsWidth - 24.0f, 0}, {-buttonsWidth / 2.0f + 6.0f, 0});
    TextLabel& l =
        ui.Label(text, "We keep your scores on this device only.", 20, ColorF::White(), TextAlignment::Left);
    l.wordWrap = true;
    Button& read = ui.TextButton(panel, "ReadPolicy", right, {kReadWidth, kButtonHeight},
                                 {-(kAcceptWidth + 2.0f * kGap), 0}, "PRIVACY", ColorF(1, 1, 1, 0.2f),
                                 ColorF::White(), Pill(static_cast<int>(kReadWidth), 58, "PrivacyButton"));
    read.onClick = [] {
        if (PrivacyPolicyModal* m = LivePrivacyPanel())
            m->OpenPrivacyPolicy();
    };
    Button& accept =
        ui.TextButton(panel, "AcceptPolicy", right, {kAcceptWidth, kButtonHeight}, {-kGap, 0}, "OK", kAccent,
                      ColorF::White(), Pill(static_cast<int>(kAcceptWidth), 58, "AcceptButton"));
    accept.onClick = [] {
        if (PrivacyPolicyModal* m = LivePrivacyPanel())
            m->Accept();
    };
    PrivacyPolicyModal& modal = panel.AddComponent<PrivacyPolicyModal>();
    modal.PrivacyPolicyUrl = tuning.privacyPolicyUrl;
}
}  // namespace

SceneNode& BuildGameCanvas(World& world, const Content& content, SceneNode& gameNode, Tumbler& game) {
    UiFactory ui(world);

    SceneNode& canvasNode = world.CreateNode("GameCanvas", &gameNode);
    Canvas& canvas = canvasNode.AddComponent<Canvas>();
    canvas.referenceResolution = {600.0f, 1066.0f};
    canvas.sortOrder = 5;
    canvasNode.AddComponent<GraphicRaycaster>();

    // The flashes lie over the scene and under every label.
    SceneNode& flash = ui.Rect(canvasNode, "Flash", Anchor::Fill(), {0, 0});
    Image& flashImage = ui.Picture(flash, nullptr, ColorF(1, 1, 1, 0));
    flash.SetActive(false);

    // Faded to transparent at every game start; kept as the end-of-game backdrop.
    SceneNode& over = ui.Rect(canvasNode, "GameOverScreen", Anchor::Fill(), {0, 0});
    ui.Picture(over, nullptr, ColorF(0.05f, 0.03f, 0.1f, 0.0f));
    game.m_gameOverScreen = &over;
    // The score card: three lines (a caption, the points, the best) once the tower has burst.
    SceneNode& overLabel = ui.Rect(canvasNode, "GameOverLabel", Anchor::Center(), {560, 320}, {0, 60});
    game.m_gameOverLabel = &ui.Label(overLabel, "GAME OVER", 60, ColorF(1, 1, 1, 0.0f));
    // Under the card, the one way to play again: the next game, which comes by itself.
    SceneNode& nextGame = ui.Rect(canvasNode, "NextGameLabel", Anchor::Center(), {560, 70}, {0, -150});
    TextLabel& nextGameText = ui.Label(nextGame, "", 36, ColorF(1, 1, 1, 0.0f));

    // Under the points, the meter and the top score, which stay readable above its dim: the offer is
    // weighed against the points.
    BuildContinuePanel(ui, world, canvasNode, game, content.tuning);

    // The points read at a glance: the game's text at its own sizes, on a frame half as large again,
    // at the top centre between the best score and the pause control.
    SceneNode& pointsFrame = ui.Rect(canvasNode, "PointsFrame", Anchor::Top(), {400, 130}, {0, -34});
    pointsFrame.SetLocalScale({kPointsScale, kPointsScale, 1.0f});
    SceneNode& points = ui.Rect(pointsFrame, "PointsLabel", Anchor::Fill(), {0, 0});
    game.m_pointsLabel = &ui.Label(points, "<size=9>\n<size=74>0", 74, ColorF::White());
    points.SetActive(false);

    // The meter's fill is white, or red in the fever; its dark track keeps it legible on the palest
    // backdrops as well as on the darkest.
    auto bar = Pill(300, 18, "MeterShape");
    SceneNode& meterBack = ui.Rect(canvasNode, "FeverMeterBack", Anchor::Top(), {300, 18}, {0, -236});
    ui.Picture(meterBack, bar, kTrack);
    SceneNode& meter = ui.Rect(meterBack, "FeverMeter", Anchor::Fill(), {0, 0});
    Image& meterFill = ui.Picture(meter, bar, ColorF::White());
    meterFill.fillMethod = FillMethod::Horizontal;
    meterFill.SetFillAmount(0.0f);
    game.m_feverMode = &meterFill;

    // Between the top row and the meter, clear of the ball bouncing on the top slice below.
    SceneNode& logo = ui.Rect(canvasNode, "Logo", Anchor::Top(), {560, 110}, {0, -90});
    ui.Label(logo, "TUMBLER", 76, ColorF::White());
    game.m_logo = &logo;

    // What to do and what kills, both on the first frame: the hint window comes later, and a first
    // hold that lands in a fever would teach that holding is always safe.
    SceneNode& prompt = ui.Rect(canvasNode, "TapToPlay", Anchor::Bottom(), {560, 150}, {0, 305});
    ui.Label(prompt, kStartPrompt, 44, ColorF::White());
    prompt.AddComponent<Pulse>();
    game.m_tapToPlay = &prompt;

    // Below the prompt, clear of the middle of the screen where a finger holds: today's tower.
    Button& daily = ui.TextButton(canvasNode, "ButtonDaily", Anchor::Bottom(), {300, 100}, {0, 170}, "DAILY",
                                  kAccent, ColorF::White(), Pill(300, 100, "DailyShape"));
    daily.onClick = [] {
        if (Tumbler* g = LiveGame())
            g->StartDailyGame();
    };
    game.m_dailyButton = &daily.Node();

    // Under the prompt, while progress cannot be saved: why, in one small line.
    SceneNode& notice = world.CreateNode("StorageNotice", &canvasNode);
    SceneNode& noticeLine = ui.Rect(notice, "StorageNoticeLine", Anchor::Bottom(), {560, 70}, {0, 235});
    TextLabel& noticeText = ui.Label(noticeLine, "", 20, ColorF(1, 1, 1, 0.85f));
    noticeText.wordWrap = true;
    noticeLine.SetActive(false);
    StorageNotice& storageNotice = notice.AddComponent<StorageNotice>();
    storageNotice.Text = &noticeText;
    storageNotice.ShownWith = &prompt;

    // Written as the top score refreshes it ("TOP", a line break, the score), from the stored score, so
    // that it reads the same before the first game of a run has ended as after.
    SceneNode& best = ui.Rect(canvasNode, "StartGameButton", Anchor::TopLeft(), {200, 80}, {28, -26});
    SceneNode& bestLabel = ui.Rect(best, "TopScoreLabel", Anchor::Fill(), {0, 0});
    const std::int32_t stored = world.Service<PreferenceStore>().GetInt(TopScore::TOPSCORE_PLAYERPREF, 0);
    TextLabel& bestText = ui.Label(bestLabel, "TOP\n" + std::to_string(stored), 28, ColorF(1, 1, 1, 0.95f),
                                   TextAlignment::Left);
    game.StartGameButton = &best;
    // The card says the points and the best once: the top row gives way to it while it is up.
    ScoreCard& card = overLabel.AddComponent<ScoreCard>();
    card.card = game.m_gameOverLabel;
    card.points = game.m_pointsLabel;
    card.best = &bestText;
    card.nextGame = &nextGameText;
    TopScore& top = best.AddComponent<TopScore>();
    top.Text = &bestText;
    game.TopScoreScript = &top;

    // A new zone's banner, low over the tower, clear of the ball, with two rings bursting out behind it.
    SceneNode& banner = ui.Rect(canvasNode, "ZoneBanner", Anchor::Center(), {560, 120}, {0, -230});
    auto burstRing = Ring(256, 0.08f, "BurstRing");
    Image* bursts[2] = {};
    for (int i = 0; i < 2; ++i) {
        SceneNode& b = ui.Rect(banner, i == 0 ? "Burst" : "BurstInner", Anchor::Center(), {220, 220});
        bursts[i] = &ui.Picture(b, burstRing, i == 0 ? ColorF(1, 1, 1, 0) : kAccent.WithAlpha(0.0f));
    }
    SceneNode& bannerLine = ui.Rect(banner, "ZoneText", Anchor::Fill(), {0, 0});
    TextLabel& bannerText = ui.Label(bannerLine, "ZONE 2", 72, ColorF(1, 1, 1, 0));
    banner.SetActive(false);

    HitEffects& effects = canvasNode.AddComponent<HitEffects>();
    effects.game = &game;
    effects.points = &points;
    effects.flash = &flashImage;
    effects.banner = &banner;
    effects.bannerText = &bannerText;
    effects.bursts[0] = bursts[0];
    effects.bursts[1] = bursts[1];

    BuildPrivacyPanel(ui, canvasNode, content.tuning);

    // On a landscape screen (a canvas about 1070 x 600) the tower takes the middle third: the points
    // and the meter go to the left of it, under the top score, the storage line to the bottom left and
    // the privacy panel to the bottom right, and the prompt comes down to keep clear of the ball.
    WideLayout& wide = canvasNode.AddComponent<WideLayout>();
    wide.canvas = &canvas;
    const Vec2 topLeft{0.0f, 1.0f}, bottomLeft{0.0f, 0.0f}, bottomRight{1.0f, 0.0f};
    const Vec2 topMiddle{0.5f, 1.0f};
    wide.Add(*pointsFrame.GetComponent<UIRect>(), {topLeft, topLeft, topMiddle, {240, 130}, {190, -110}});
    wide.Add(*meterBack.GetComponent<UIRect>(), {topLeft, topLeft, topMiddle, {240, 18}, {190, -320}});
    wide.Add(*logo.GetComponent<UIRect>(), {topLeft, topLeft, topMiddle, {360, 110}, {190, -120}});
    wide.Add(*prompt.GetComponent<UIRect>(),
             {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {560, 150}, {0, 110}});
    wide.Add(*noticeLine.GetComponent<UIRect>(), {bottomLeft, bottomLeft, bottomLeft, {500, 70}, {16, 16}});
    wide.AddTransient("PrivacyPolicy", {bottomRight, bottomRight, bottomRight, {512, 84}, {-12, 12}});
    return canvasNode;
}

}  // namespace tumbler
