/*
 * Ties a game to its world: attaching makes it the world's instance, and the creation step sets
 * the save prefix, migrates old save data, registers the game's canvas and then hands over to the
 * game's own Init. The static button and time calls look the instance up on each call and do
 * nothing without one. OnDestroy and the destructor both end in Forget, which releases the
 * instance slot and the bootstrap's current game.
 */
#include "game/EasyGame.h"

#include "game/EasySystem.h"
#include "game/EasyUI.h"
#include "platform/CloneMap.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "shell/EasyInput.h"
#include "shell/EasySaveData.h"

namespace tumbler {

namespace {
constexpr std::string_view kSaveDataVersionKey = "saveDataVersion";
}

// A clone takes the editor's fields; the play state starts afresh.
EasyGame::EasyGame(const EasyGame& other)
    : Component(other),
      m_gameID(other.m_gameID),
      m_saveDataVersion(other.m_saveDataVersion),
      m_showAtStart(other.m_showAtStart) {}

void EasyGame::OnAttach() {
    m_slot = &InstanceSlot<EasyGame>::Of(GetWorld());
    m_systemSlot = &InstanceSlot<EasySystem>::Of(GetWorld());
    m_slot->instance = this;
}

EasyGame::~EasyGame() {
    Forget();
}

void EasyGame::OnDestroy() {
    Forget();
}

void EasyGame::Forget() {
    // A null slot means OnAttach never ran: nothing was registered, and m_systemSlot is null too
    // and must not be followed.
    if (m_slot == nullptr)
        return;
    m_slot->Release(this);
    if (EasySystem* system = m_systemSlot->instance)
        system->ForgetGame(*this);
}

// The copied list still points at the template's nodes; left so, a new game would switch on the
// template's parts instead of the clone's.
void EasyGame::RemapReferences(const CloneMap& map) {
    for (SceneNode*& node : m_showAtStart)
        map.Apply(node);
}

void EasyGame::OnCreate() {
    // The prefix comes before the first read of the store, and Init comes last, so a game builds
    // its content after the migration steps.
    EasySaveData::SaveDataPrefix() = m_gameID;
    CheckSaveDataVersion();
    RegisterCanvas();
    Init();
}

void EasyGame::CheckSaveDataVersion() {
    const std::int32_t stored = EasySaveData::GetIntValue(kSaveDataVersionKey, 0);
    // With 1 stored and 3 wanted, the steps are 2 and then 3. A stored version above the wanted
    // one runs no step, yet the wanted number is still written below.
    if (stored != m_saveDataVersion) {
        // The target is read again before every step, as a step may move it. Comparing the version
        // just reached, not the next one, keeps the count from overflowing at the largest version.
        for (std::int32_t previous = stored; previous < m_saveDataVersion; ++previous) {
            SaveVersionChange(previous + 1);
        }
    }
    EasySaveData::SetIntValue(kSaveDataVersionKey, m_saveDataVersion, false);
}

void EasyGame::RegisterCanvas() {
    const Canvas* canvas = Node().GetComponentInChildren<Canvas>(true);
    if (canvas == nullptr)
        return;
    // Touches on the game's own controls must not also count as game touches. A canvas without a
    // hit-tester has nothing to register.
    EasyInput::AddGraphicsRaycaster(canvas->Node().GetComponent<GraphicRaycaster>());
}

void EasyGame::ClearSaveDataIds(const std::vector<std::string>& ids) {
    for (const std::string& id : ids)
        EasySaveData::Reset(std::string_view(id), false);
}

void EasyGame::SetPoints(std::int32_t value) {
    if (m_points != value)
        m_points = value;
}

void EasyGame::ButtonPressedInternal(std::string_view id) {
    EasyGame* const self = Instance();
    if (self != nullptr)
        self->ButtonPressed(id);
}

void EasyGame::ShopButtonPressedInternal(std::string_view id) {
    EasyGame* const self = Instance();
    if (self != nullptr)
        self->ShopButtonPressed(id);
}

void EasyGame::PauseTime() {
    EasyGame* const self = Instance();
    if (self != nullptr)
        self->GetWorld().Clock().SetTimeScale(0.0f);
}

void EasyGame::UnPauseTime() {
    EasyGame* const self = Instance();
    if (self != nullptr)
        self->GetWorld().Clock().SetTimeScale(1.0f);
}

void EasyGame::Show() {
    Node().SetActive(true);
}

void EasyGame::Hide() {
    Node().SetActive(false);
}

// The stored best is read anew because NewHighscore compares the points with it. The in-progress
// flag goes off here; its next rise is what makes EasyUI swap the menus for the in-game UI.
void EasyGame::StartNewGameInternal() {
    m_highscore = EasySaveData::GetIntValue("bestPoints", 0);
    m_level = EasySaveData::GetIntValue("currentLevel", 0);
    m_gameInProgress = false;
    m_gameOver = false;
    m_points = 0;
    EasyUI::Show("HowToPlay", 0.25f, 0.25f, false);
    for (SceneNode* node : m_showAtStart) {
        if (node != nullptr)
            node->SetActive(true);
    }
}

// Points, level and high score are kept, unlike in a new game. The clock runs again before
// ContinueGame, so an override can still set its own speed.
void EasyGame::ContinueGameInternal() {
    GetWorld().Logger().Write("ContinueGameInternal");
    EasyUI::Hide("Summary", 0.0f, 0.25f, false);
    m_gameInProgress = false;
    m_gameOver = false;
    GetWorld().Clock().SetTimeScale(1.0f);
    ContinueGame();
}

}  // namespace tumbler
