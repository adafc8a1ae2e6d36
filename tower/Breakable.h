#pragma once
// An object that flies apart into its child pieces and hides itself once every piece is gone;
// Reset makes it whole again. Setup must run before Break and Reset.

#include <vector>

#include "platform/Component.h"
#include "platform/Vector.h"

namespace tumbler {

class BreakableBit;

class Breakable : public Component {
public:
    TUMBLER_CLONABLE(Breakable)

    Breakable() = default;
    // A copy sets itself up again: its pieces are the copy's children.
    Breakable(const Breakable& other) : Component(other) {}
    Breakable& operator=(const Breakable&) = delete;

    // Every child node becomes a disabled piece with its rest state saved.
    void Setup();
    void Reset();
    // Throws every piece away from breakPosition, harder with a larger force.
    void Break(Vec3 breakPosition, float force);

    const std::vector<BreakableBit*>& Children() const { return m_children; }

    void Update() override;

private:
    void SetColliderEnabled(bool enabled);

    std::vector<BreakableBit*> m_children;
    bool m_setUp = false;
};

}  // namespace tumbler
