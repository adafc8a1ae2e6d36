#include "tower/SplatPool.h"

#include <algorithm>

#include "geometry/HelixSlice.h"
#include "platform/SpriteDisplay.h"
#include "platform/World.h"

namespace tumbler {

namespace {

// The slice a splat hangs under. It can differ from the one listing it when the ray found a bit of
// another slice; a splat is free only when neither still needs it.
HelixSlice* HoldingSlice(const SceneNode& splat) {
    const SceneNode* parent = splat.Parent();
    return parent != nullptr ? parent->GetComponent<HelixSlice>() : nullptr;
}

// Null counts as not in use, so a splat whose parent is no slice is held back only by the slice
// listing it.
bool InUse(const HelixSlice* slice) {
    return slice != nullptr && slice->Active();
}

}  // namespace

void PooledSplat::OnDestroy() {
    if (m_pool != nullptr)
        m_pool->Forget(m_slot);
}

void SplatPool::Warm(World& world, const std::vector<SceneNode*>& templates) {
    Release();
    m_world = &world;
    m_templates = templates;
    m_parking = &world.CreateNode("Splats");
    m_entries.reserve(templates.size() * kPerTemplate);
    for (std::size_t t = 0; t < templates.size(); ++t) {
        // Missing templates keep their place in the list, so the caller's indices still match.
        if (templates[t] == nullptr)
            continue;
        for (std::size_t i = 0; i < kPerTemplate; ++i)
            Clone(t);
    }
}

SceneNode* SplatPool::Take(std::size_t templateIndex, const HelixSlice* topSlice) {
    if (m_world == nullptr || templateIndex >= m_templates.size() || m_templates[templateIndex] == nullptr)
        return nullptr;
    for (Entry& e : m_entries) {
        if (e.node != nullptr && e.templateIndex == templateIndex && e.slice == nullptr)
            return Ready(e);
    }
    // On the top slice the splat is still listed; it leaves the list and comes back at its end.
    for (Entry& e : m_entries) {
        if (e.node != nullptr && e.templateIndex == templateIndex && e.slice != nullptr &&
            e.slice == topSlice && HoldingSlice(*e.node) == topSlice && e.sprite != nullptr &&
            e.sprite->tint.a <= 0.0f) {
            Park(e);
            return Ready(e);
        }
    }
    // Every splat of the template is out: the one laid longest ago leaves its slice for the new one,
    // so play never clones. A clone is made only for one destroyed elsewhere.
    Entry* oldest = nullptr;
    for (Entry& e : m_entries) {
        if (e.node != nullptr && e.templateIndex == templateIndex &&
            (oldest == nullptr || e.placed < oldest->placed))
            oldest = &e;
    }
    if (oldest != nullptr) {
        Park(*oldest);
        return Ready(*oldest);
    }
    return Ready(m_entries[Clone(templateIndex)]);
}

void SplatPool::Placed(const SceneNode& splat, HelixSlice& slice) {
    for (Entry& e : m_entries) {
        if (e.node == &splat) {
            e.slice = &slice;
            e.placed = ++m_placements;
            return;
        }
    }
}

void SplatPool::Reclaim() {
    for (Entry& e : m_entries) {
        if (e.node == nullptr || e.slice == nullptr || InUse(e.slice))
            continue;
        HelixSlice* holder = HoldingSlice(*e.node);
        if (!InUse(holder)) {
            Park(e);
            continue;
        }
        // The slice listing it is done but the one it hangs under still flies: that one lists it
        // from now on, so the first one's reset, when the tower takes it again, leaves it alone.
        if (e.sprite != nullptr)
            std::erase(e.slice->m_splats, e.sprite);
        e.slice = holder;
        holder->AddSplat(*e.node);
    }
}

void SplatPool::Release() {
    // The clones can outlive the pool; cutting their back pointers keeps a later OnDestroy from
    // calling into it.
    for (Entry& e : m_entries) {
        if (e.member != nullptr)
            e.member->m_pool = nullptr;
    }
    m_entries.clear();
    m_templates.clear();
    m_parking = nullptr;
    m_world = nullptr;
}

std::size_t SplatPool::CloneCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.node != nullptr; }));
}

std::size_t SplatPool::ParkedCount() const {
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) {
        return e.node != nullptr && e.slice == nullptr;
    }));
}

std::size_t SplatPool::Clone(std::size_t templateIndex) {
    auto empty =
        std::find_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.node == nullptr; });
    // With no gap this equals the old size, which is the index of the entry about to be added.
    const auto slot = static_cast<std::size_t>(empty - m_entries.begin());
    if (empty == m_entries.end())
        m_entries.emplace_back();
    Entry& e = m_entries[slot];
    e.node = &m_world->Clone(*m_templates[templateIndex], m_parking);
    e.sprite = e.node->GetComponent<SpriteDisplay>();
    e.member = &e.node->AddComponent<PooledSplat>();
    e.member->m_pool = this;
    e.member->m_slot = slot;
    e.templateIndex = templateIndex;
    e.slice = nullptr;
    e.node->SetActive(false);
    return slot;
}

void SplatPool::Park(Entry& e) {
    // The slice must drop the sprite from its list first, or it would go on holding a splat that
    // now belongs elsewhere.
    if (e.slice != nullptr && e.sprite != nullptr)
        std::erase(e.slice->m_splats, e.sprite);
    e.slice = nullptr;
    e.node->SetActive(false);
    e.node->SetParent(m_parking, false);
}

SceneNode* SplatPool::Ready(Entry& e) {
    const SceneNode& source = *m_templates[e.templateIndex];
    SceneNode& node = *e.node;
    node.SetLocalPosition(source.LocalPosition());
    node.SetLocalRotation(source.LocalRotation());
    node.SetLocalScale(source.LocalScale());
    const auto* sourceSprite = source.GetComponent<SpriteDisplay>();
    // A faded splat comes back with zero alpha and would stay invisible without this.
    if (e.sprite != nullptr && sourceSprite != nullptr)
        e.sprite->tint = sourceSprite->tint;
    return &node;
}

void SplatPool::Forget(std::size_t slot) {
    // Blanked rather than erased, since the other splats remember their slot numbers.
    if (slot < m_entries.size())
        m_entries[slot] = Entry{};
}

}  // namespace tumbler
