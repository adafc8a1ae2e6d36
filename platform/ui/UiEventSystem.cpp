/*
 * Hands the world's input state to its canvas registry on each update, which handles the pointer.
 */
#include "platform/ui/UiEventSystem.h"

#include "platform/InputState.h"
#include "platform/World.h"
#include "platform/ui/CanvasRegistry.h"

namespace tumbler {

void UiEventSystem::Update() {
    World& world = GetWorld();
    world.Service<CanvasRegistry>().HandlePointer(world.Service<InputState>());
}

}  // namespace tumbler
