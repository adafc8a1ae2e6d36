#pragma once
// Per-object data for one frame in a float texture: a row of four texels per object (the three rows
// of its affine local-to-world matrix and its colour). Shaders fetch their object's row by the slot
// number in the vertex, which lets one draw call place many objects. Sent once per frame, up to the
// highest row written.

#include <vector>

#include "platform/Color.h"
#include "platform/Mat4.h"

namespace tumbler {

struct FrameStats;

class ObjectTable {
public:
    static constexpr int kObjectsPerRow = 256;
    static constexpr int kTexelsPerObject = 4;

    ObjectTable();
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    void BeginFrame() { highest_ = -1; }
    void Set(int row, const Mat4& model, ColorF color);
    void Upload(FrameStats& stats);
    void Bind(int unit) const;

private:
    void Grow(int rows);

    unsigned texture_ = 0;
    int textureRows_ = 0;
    int highest_ = -1;
    std::vector<float> data_;
};

}  // namespace tumbler
