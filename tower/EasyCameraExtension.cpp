/*
 * Looks for a camera only while the pointer is null, and passes the pointer through the clone map.
 */
#include "tower/EasyCameraExtension.h"

#include "platform/CloneMap.h"
#include "platform/SceneNode.h"

namespace tumbler {

void EasyCameraExtension::CameraLookup() {
    if (m_camera == nullptr)
        m_camera = Node().GetComponent<tumbler::Camera>();
}

void EasyCameraExtension::RemapReferences(const CloneMap& map) {
    map.Apply(m_camera);
}

}  // namespace tumbler
