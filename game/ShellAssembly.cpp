/*
 * Creates a root node with seven child nodes, one component on each, and keeps plain pointers to
 * them. It has no destructor that removes them, so dropping the assembly leaves the nodes
 * standing.
 */
#include "game/ShellAssembly.h"

#include "game/EasySystem.h"
#include "platform/SceneNode.h"
#include "platform/World.h"
#include "shell/EasyAudio.h"
#include "shell/EasyHaptic.h"
#include "shell/EasyInput.h"
#include "shell/EasyNotifications.h"
#include "shell/EasySaveData.h"
#include "shell/EasyStats.h"

namespace tumbler {

namespace {
template <class T>
T& AddOnNode(World& world, SceneNode& root, std::string_view name) {
    return world.CreateNode(name, &root).AddComponent<T>();
}
}  // namespace

ShellAssembly::ShellAssembly(World& world, SceneNode* parent) : root_(&world.CreateNode(kRootName, parent)) {
    // Must come before the first child is added; under an active root, components could start
    // before the scene has set their fields.
    root_->SetActive(false);
    // The order of these lines is the start order.
    saveData_ = &AddOnNode<EasySaveData>(world, *root_, "SaveData");
    stats_ = &AddOnNode<EasyStats>(world, *root_, "Stats");
    audio_ = &AddOnNode<EasyAudio>(world, *root_, "Audio");
    haptic_ = &AddOnNode<EasyHaptic>(world, *root_, "Haptics");
    notifications_ = &AddOnNode<EasyNotifications>(world, *root_, "Notifications");
    input_ = &AddOnNode<EasyInput>(world, *root_, "Input");
    system_ = &AddOnNode<EasySystem>(world, *root_, "System");
}

void ShellAssembly::Start() {
    root_->SetActive(true);
}

}  // namespace tumbler
