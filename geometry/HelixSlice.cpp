/*
 * Keeps one ring of the tower as a row of bits, beside a row of the types they were last given, so
 * the fever look can cover a ring and come off again. Setup, Reset and the fever switches all
 * change bits through SetBit, which maintains that record. A slice gets its bits first, then saves
 * their default transforms; each later use in the tower runs Reset before Setup. Splats gather
 * between uses, fade in Update and are destroyed by Reset.
 */
#include "geometry/HelixSlice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/World.h"

namespace tumbler {

namespace {

// prefix + value with at least `digits` digits ("Slice007", "Bit12", "Slice-005"), written into
// storage that fits every name the slice gives, so renaming while playing allocates nothing.
struct NumberedName {
    char text[32];
    NumberedName(const char* prefix, int value, int digits) {
        // The sign is printed apart from the digits because zero padding would count it: -5 with
        // three digits gives "-005", not "-05".
        long magnitude = std::labs(static_cast<long>(value));
        std::snprintf(text, sizeof text, "%s%s%0*ld", prefix, value < 0 ? "-" : "", digits, magnitude);
    }
};

// Splats carry about this many per visit of the top slice; reserving keeps adding them allocation-free.
constexpr std::size_t kSplatReserve = 16;

}  // namespace

HelixSlice::HelixSlice() {
    m_splats.reserve(kSplatReserve);
}

void HelixSlice::ReserveAnimation(std::size_t children) {
    m_animChildren.reserve(children);
    m_animSpins.reserve(children);
    m_animState.reserve(kFlightStateRows * children);
    m_animMoving.reserve(children);
}

// Takes ownership; a bit without a mesh node is dropped. The name is numbered after the push, so
// index 0 becomes "Bit01".
void HelixSlice::AddBit(std::unique_ptr<HelixSliceBit> b) {
    if (b == nullptr || b->MeshObject == nullptr)
        return;
    b->MeshObject->SetParent(&Node(), true);
    m_bits.push_back(std::move(b));
    m_bitsTypes.push_back(eBitType::None);
    m_bits.back()->MeshObject->SetName(NumberedName("Bit", static_cast<int>(m_bits.size()), 2).text);
    ReserveAnimation(m_bits.size() + kSplatReserve);
    // The splats the ball leaves become children of the slice too.
    Node().ReserveChildren(m_bits.size() + kSplatReserve);
}

void HelixSlice::AddSplat(SceneNode& splat) {
    if (auto* sprite = splat.GetComponent<SpriteDisplay>())
        m_splats.push_back(sprite);
    // Past the reserve only at a bounce, which may allocate its splat anyway.
    ReserveAnimation(Node().Children().size());
}

void HelixSlice::ReserveSplats(std::size_t splats) {
    m_splats.reserve(splats);
    ReserveAnimation(m_bits.size() + splats);
    Node().ReserveChildren(m_bits.size() + splats);
}

// Appends in bit order, and Reset looks the entries up by bit index, so this belongs once after
// the last AddBit.
void HelixSlice::SaveDefaultTransforms() {
    for (const auto& bit : m_bits) {
        m_defaultPositions.push_back(bit->MeshObject->LocalPosition());
        m_defaultRotations.push_back(bit->MeshObject->LocalRotation());
    }
}

void HelixSlice::Setup(int index, float /*rotation*/, std::int32_t obstacleMask) {
    SceneNode& node = Node();
    m_towerIndex = index;
    node.SetName(NumberedName("Slice", index, 3).text);
    node.SetPosition({0.0f, -2.5f * static_cast<float>(index), 0.0f});
    // The turn is local, so the tower's own turn adds to it. Index 4 sits at height -10, turned by
    // -20 degrees.
    node.SetLocalRotation(Quat::Euler(0.0f, -5.0f * static_cast<float>(index), 0.0f));
    Setup(obstacleMask);
}

void HelixSlice::Setup(std::int32_t mask) {
    auto bits = static_cast<std::uint32_t>(mask);
    for (std::size_t i = 0; i < m_bits.size(); ++i) {
        // Mask 5 makes bits 0 and 2 obstacles. Past 32 bits the mask repeats.
        bool obstacle = ((bits >> (i % 32)) & 1u) != 0;
        SetBit(static_cast<int>(i), obstacle ? eBitType::Obstacle : eBitType::Regular);
    }
}

// Lays alternating runs, regular first when startingMode is true. Lengths {2, 3} over seven bits
// give regular 0-1, obstacle 2-4, regular 5-6.
void HelixSlice::Setup(std::span<const std::int32_t> values, bool startingMode) {
    const auto count = static_cast<std::int64_t>(m_bits.size());
    std::size_t k = 0;
    std::int64_t p = 0;
    bool mode = startingMode;
    while (true) {
        // No lengths at all is one run that never ends, like a length of 0.
        const std::int64_t length = values.empty() ? 0 : values[k];
        std::int64_t c = 0;
        while (true) {
            if (p + c >= count)
                return;
            SetBit(static_cast<int>(p + c), mode ? eBitType::Regular : eBitType::Obstacle);
            // A length of 0 or less never matches, so that run fills the rest of the ring.
            if (c + 1 == length)
                break;
            ++c;
        }
        p += c + 1;
        mode = !mode;
        // Empty values never get here, as their run only ends by returning; otherwise this would
        // divide by zero.
        k = (k + 1) % values.size();
    }
}

void HelixSlice::SetBit(int index, eBitType bitType) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_bits.size())
        return;
    auto i = static_cast<std::size_t>(index);
    m_bits[i]->SetType(bitType);
    // Combo is not recorded, so SwitchToRegular still finds the type underneath.
    if (bitType != eBitType::Combo)
        m_bitsTypes[i] = bitType;
}

void HelixSlice::SwitchToCombo() {
    for (std::size_t i = 0; i < m_bits.size(); ++i)
        SetBit(static_cast<int>(i), eBitType::Combo);
}

void HelixSlice::SwitchToRegular() {
    for (std::size_t i = 0; i < m_bits.size(); ++i)
        SetBit(static_cast<int>(i), m_bitsTypes[i]);
}

void HelixSlice::SetSrcColors(const std::vector<Color8>& normal, const std::vector<Color8>& obstacle,
                              const std::vector<Color8>& normalGlow, const std::vector<Color8>& obstacleGlow,
                              bool fever) {
    for (const auto& bit : m_bits) {
        bit->SetSrcColors(normal, obstacle, normalGlow, obstacleGlow);
        // Runs after the new palettes are in. During fever it is left out, and SwitchToRegular
        // sets the types later.
        if (!fever)
            bit->SetType(bit->BitType);
    }
}

void HelixSlice::SetGlow(float range, Vec3 position) {
    for (const auto& bit : m_bits)
        bit->SetGlow(range, position);
}

void HelixSlice::Reset() {
    for (std::size_t i = 0; i < m_bits.size(); ++i) {
        // None is recorded too, so the bits have no regular look to return to until the next
        // Setup.
        SetBit(static_cast<int>(i), eBitType::None);
        SceneNode& bitNode = *m_bits[i]->MeshObject;
        if (i < m_defaultPositions.size()) {
            bitNode.SetLocalPosition(m_defaultPositions[i]);
            bitNode.SetLocalRotation(m_defaultRotations[i]);
        }
        bitNode.SetLocalScale(Vec3::One());
    }
    World& world = GetWorld();
    for (SpriteDisplay* splat : m_splats)
        world.Destroy(splat->Node());
    // Update would otherwise go on fading destroyed splats.
    m_splats.clear();
}

void HelixSlice::Update() {
    // An opaque splat takes about 3.3 seconds to vanish, then stays listed at zero alpha until
    // Reset.
    const float fade = 0.3f * GetWorld().Clock().DeltaTime();
    for (SpriteDisplay* splat : m_splats)
        splat->tint.a = std::max(0.0f, splat->tint.a - fade);
}

}  // namespace tumbler
