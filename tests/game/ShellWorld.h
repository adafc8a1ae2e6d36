#pragma once
// A world with a data folder and a captured log, in which tests build the shell the way the scene
// does: the start-up services and the bootstrap through ShellAssembly, game templates under an
// inactive holder, and nodes whose fields are set before their creation step. A recording game
// stands in for the real one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/EasyGame.h"
#include "game/EasySystem.h"
#include "game/EasyUI.h"
#include "game/ShellAssembly.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "shell/EasySaveData.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace tumbler::test {

// Records every overridable step it is given.
class RecordingGame : public EasyGame {
public:
    TUMBLER_CLONABLE(RecordingGame)

    // A migration step that moves the target version, to show the loop reads it again.
    std::optional<std::int32_t> moveTargetAtStep;
    std::int32_t movedTarget = 0;

    std::vector<std::int32_t> versionSteps;
    std::vector<std::string> buttons;
    std::vector<std::string> shopButtons;
    int initCalls = 0;
    int continueCalls = 0;
    float timeScaleAtContinue = -1.0f;
    // What the game saw when its Init ran.
    std::string prefixAtInit;
    std::int32_t recordedVersionAtInit = -1;

    using EasyGame::ClearSaveDataIds;
    std::int32_t Level() const { return m_level; }

protected:
    void ContinueGame() override {
        ++continueCalls;
        timeScaleAtContinue = GetWorld().Clock().TimeScale();
    }
    void ButtonPressed(std::string_view id) override { buttons.emplace_back(id); }
    void ShopButtonPressed(std::string_view id) override { shopButtons.emplace_back(id); }
    void Init() override {
        ++initCalls;
        prefixAtInit = EasySaveData::SaveDataPrefix().value_or("<none>");
        recordedVersionAtInit = EasySaveData::GetIntValue("saveDataVersion", -1);
    }
    void SaveVersionChange(std::int32_t newSaveVersion) override {
        versionSteps.push_back(newSaveVersion);
        if (newSaveVersion == moveTargetAtStep)
            m_saveDataVersion = movedTarget;
    }
};

class ShellWorld {
public:
    // A later start of the app passes the folder of an earlier one.
    explicit ShellWorld(const std::string& dataFolder = "") : log(world.Logger()) {
        world.Service<Storage>().SetDataFolder(dataFolder.empty() ? folder.path : dataFolder);
    }

    // The start-up services and the bootstrap, still waiting for Start.
    ShellAssembly& Shell() {
        if (shell_ == nullptr)
            shell_ = std::make_unique<ShellAssembly>(world);
        return *shell_;
    }
    void Start() { Shell().Start(); }

    // A node that stays out of play until it is switched on, so its fields can be set first.
    SceneNode& InactiveNode(std::string_view name, SceneNode* parent = nullptr) {
        SceneNode& node = world.CreateNode(name, parent);
        node.SetActive(false);
        return node;
    }

    // A game template kept under an inactive holder, as the scene keeps it; handed to the bootstrap.
    template <class Game = RecordingGame>
    Game& AddGameTemplate(std::string_view gameId = "TestGame", std::int32_t version = 0) {
        if (holder_ == nullptr)
            holder_ = &InactiveNode("Templates");
        Game& game = world.CreateNode("Game", holder_).AddComponent<Game>();
        game.m_gameID = std::string(gameId);
        game.m_saveDataVersion = version;
        Shell().System().gameTemplates.push_back(&game);
        return game;
    }

    template <class Game = RecordingGame>
    Game* CurrentGame() const {
        return dynamic_cast<Game*>(EasySystem::CurrentGame());
    }

    bool Logged(const std::string& line) const { return log.Contains(line); }

    // The main UI canvas with its manager; add the tree with UiNode, then switch it on with StartUi.
    SceneNode& AddUi() {
        ui_ = &InactiveNode("UI");
        ui_->AddComponent<Canvas>();
        ui_->AddComponent<GraphicRaycaster>();
        ui_->AddComponent<EasyUI>();
        return *ui_;
    }
    SceneNode& UiNode(std::string_view name, SceneNode* parent = nullptr, bool active = true) {
        SceneNode& node = world.CreateNode(name, parent != nullptr ? parent : ui_);
        node.SetActive(active);
        return node;
    }
    // The input digest keeps the registered hit-testers until it is destroyed, so the manager's
    // canvas never comes live without the shell.
    void StartUi() {
        Start();
        ui_->SetActive(true);
    }

    TempDir folder;  // outlives the world, which writes its files as it ends
    World world;
    // The test reaches the shell through its static entry points between the world's frames.
    World::Scope current{world};
    LogCapture log;

private:
    std::unique_ptr<ShellAssembly> shell_;
    SceneNode* holder_ = nullptr;
    SceneNode* ui_ = nullptr;
};

}  // namespace tumbler::test
