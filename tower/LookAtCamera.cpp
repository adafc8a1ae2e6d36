#include "tower/LookAtCamera.h"

#include "platform/SceneNode.h"
#include "tower/EasyGameCamera.h"

namespace tumbler {

void LookAtCamera::LateUpdate() {
    const EasyGameCamera* rig = EasyGameCamera::Instance();
    if (rig == nullptr)
        return;
    const Vec3 toCamera = rig->Node().Position() - Node().Position();
    // On top of the rig there is no direction to face; keep the last one.
    if (toCamera.Normalized() == Vec3::Zero())
        return;
    Node().SetRotation(Quat::LookRotation(toCamera, Vec3::Up()));
}

}  // namespace tumbler
