#pragma once
// A ring of the tower: its bits in angular order, typed from obstacle masks, coloured from a colour
// scheme, glowing around the ball, carrying the ball's splats, and flying apart when passed or
// broken. Slices are built once at start-up, pooled and re-used for the whole run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "geometry/HelixSliceBit.h"
#include "geometry/SliceThemeDescription.h"
#include "geometry/eBitType.h"
#include "platform/Component.h"
#include "platform/Mat4.h"
#include "platform/Quat.h"
#include "platform/SpriteDisplay.h"

namespace tumbler {

class HelixSlice : public Component {
public:
    HelixSlice();

    // The splat decals on this slice. Their nodes are children of the slice's node and are
    // destroyed only by Reset, which also empties this list.
    std::vector<SpriteDisplay*> m_splats;

    // In use by the tower; stays true until a pass or break animation has finished.
    bool Active() const { return m_active; }
    // The tower level of the last placing Setup; -1 before the first.
    int TowerIndex() const { return m_towerIndex; }
    void SetActive(bool active) { m_active = active; }
    const SliceThemeDescription& Theme() const { return m_sliceTheme; }
    void SetTheme(const SliceThemeDescription& theme) { m_sliceTheme = theme; }

    const std::vector<std::unique_ptr<HelixSliceBit>>& Bits() const { return m_bits; }
    // The type each bit got from the last set-up: what it returns to when the combo look ends.
    const std::vector<eBitType>& BitsTypes() const { return m_bitsTypes; }

    // The bit's node becomes a child of the slice's node and keeps its world placement.
    void AddBit(std::unique_ptr<HelixSliceBit> b);
    // The splat node is already a child of this slice; only its sprite is kept, to fade it.
    void AddSplat(SceneNode& splat);
    // Room for this many splats at once (every one the ball has), so that laying one allocates nothing.
    void ReserveSplats(std::size_t splats);
    void SaveDefaultTransforms();

    // Places the slice at tower level index (height -2.5 per level, turned -5 degrees per level
    // inside the tower) and types it from the mask. rotation does not influence the slice.
    void Setup(int index, float rotation, std::int32_t obstacleMask);
    // Bit i is an obstacle when mask bit (i mod 32) is set, regular otherwise.
    void Setup(std::int32_t mask);
    // Alternating runs of regular and obstacle bits, starting regular when startingMode is true; a
    // run length of 0 or less fills the rest of the ring.
    void Setup(std::span<const std::int32_t> values, bool startingMode);
    void SetBit(int index, eBitType bitType);
    void SwitchToCombo();
    void SwitchToRegular();
    // During the fever the new palettes wait for the next typing, so nothing changes on screen.
    void SetSrcColors(const std::vector<Color8>& normal, const std::vector<Color8>& obstacle,
                      const std::vector<Color8>& normalGlow, const std::vector<Color8>& obstacleGlow,
                      bool fever);
    void SetGlow(float range, Vec3 position);
    // Back to the built state for re-use: bits hidden and untyped at their built placement, no splats.
    void Reset();

    // Fly the bits (and splats) apart: a pass lasts 0.5 s, a break 1 s with falling and spinning.
    void PassAnimation(float delay);
    void BreakAnimation(float delay);
    // Up to count slices may then fly apart at once without allocating. For start-up.
    void ReserveAnimations(std::size_t count);

    void Update() override;

private:
    Routine Animation(float delay, bool breaking);
    // Keeps the fly-apart buffers big enough for every child the slice has, so that starting an
    // animation during play allocates nothing.
    void ReserveAnimation(std::size_t children);

    bool m_active = false;
    int m_towerIndex = -1;
    std::vector<std::unique_ptr<HelixSliceBit>> m_bits;
    std::vector<eBitType> m_bitsTypes;
    std::vector<Vec3> m_defaultPositions;
    std::vector<Quat> m_defaultRotations;
    SliceThemeDescription m_sliceTheme;

    // The running fly-apart: its pieces and their spin rates. One animation at a time: a new one
    // ends the previous one, which would otherwise share these buffers.
    RoutineHandle m_animation;
    std::vector<SceneNode*> m_animChildren;
    std::vector<Vec3> m_animSpins;
    // Each piece's velocity, and for a break its turn about x, y and z as the sine and cosine of its
    // half angle with what one frame's spin turns them by (advanced by a product each frame rather
    // than worked out anew from the Euler angles): a row for each number, a column for each piece,
    // so that a frame reads and writes four pieces' numbers at once.
    std::vector<float> m_animState;
    static constexpr std::size_t kFlightStateRows = 15;
    // The pieces a frame moves, with their places in the buffers above.
    struct MovingPiece {
        SceneNode* node;
        std::size_t index;
    };
    std::vector<MovingPiece> m_animMoving;
    // One frame's step of up to four pieces, side by side.
    void MovePieces(std::span<const MovingPiece> pieces, const Mat4& toSlice, const Mat4& toWorld,
                    const Quat& sliceTurnBack, float dt, float scale, bool breaking);
};

}  // namespace tumbler
