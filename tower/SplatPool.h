#pragma once
// The ball's splat decals, cloned a few per template at start-up and handed out again and again: a
// splat is free when it was never used, when the slice it lay on has left the tower (it is taken
// back before that slice can be re-used and would destroy it), or when it has faded out on the
// current top slice. When none is free the one laid longest ago is taken off its slice: play never
// clones, and no slice lists more splats than the pool holds.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Color.h"
#include "platform/Component.h"

namespace tumbler {

class HelixSlice;
class SceneNode;
class SplatPool;
class SpriteDisplay;
class World;

// Rides on every pooled splat so the pool hears when something else destroys it.
class PooledSplat : public Component {
public:
    TUMBLER_CLONABLE(PooledSplat)

    PooledSplat() = default;
    // A copy of a splat is not the pool's.
    PooledSplat(const PooledSplat& other) : Component(other) {}
    PooledSplat& operator=(const PooledSplat&) = delete;

    void OnDestroy() override;

private:
    friend class SplatPool;
    SplatPool* m_pool = nullptr;
    std::size_t m_slot = 0;
};

class SplatPool {
public:
    static constexpr std::size_t kPerTemplate = 8;

    SplatPool() = default;
    // A copy starts empty: the clones belong to the original.
    SplatPool(const SplatPool&) : SplatPool() {}
    SplatPool& operator=(const SplatPool&) = delete;
    ~SplatPool() { Release(); }

    // Makes the parking node and kPerTemplate hidden clones of every template (none of a missing one).
    void Warm(World& world, const std::vector<SceneNode*>& templates);
    // A hidden splat of that template, placed at the template's local values as a fresh clone would
    // be; none for an unknown template.
    SceneNode* Take(std::size_t templateIndex, const HelixSlice* topSlice);
    // The splat given by Take now sits in slice's list of splats.
    void Placed(const SceneNode& splat, HelixSlice& slice);
    // Takes back the splats of slices that are no longer in use.
    void Reclaim();
    // Lets go of every clone; those out on slices stay there and are no longer tracked.
    void Release();

    std::size_t CloneCount() const;
    std::size_t ParkedCount() const;

private:
    friend class PooledSplat;

    struct Entry {
        SceneNode* node = nullptr;  // none once destroyed elsewhere
        SpriteDisplay* sprite = nullptr;
        PooledSplat* member = nullptr;
        std::size_t templateIndex = 0;
        HelixSlice* slice = nullptr;  // the slice listing it; none while parked
        std::uint64_t placed = 0;     // when it was last laid, in placements
    };

    std::size_t Clone(std::size_t templateIndex);
    void Park(Entry& entry);
    SceneNode* Ready(Entry& entry);
    void Forget(std::size_t slot);

    World* m_world = nullptr;
    SceneNode* m_parking = nullptr;
    std::vector<SceneNode*> m_templates;
    std::vector<Entry> m_entries;
    std::uint64_t m_placements = 0;
};

}  // namespace tumbler
