// The builder's bordered quad: a centre quad inset along the bordered sides, a strip per bordered
// side, and a square corner piece wherever two bordered sides meet.

#include "geometry/MeshBuilder.h"

namespace tumbler {

void MeshBuilder::AddOutlineQuad(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, Vec3 /*d1*/, Vec3 /*d2*/, Vec3 /*d3*/,
                                 Vec3 /*d4*/, ColorF innerColor, ColorF middleColor, ColorF outlineColor,
                                 float outlineWidth, bool left, bool top, bool right, bool bottom,
                                 bool renderCenter, bool renderOutline) {
    const float w = outlineWidth;
    auto m = [w](Vec3 a, Vec3 b) { return MoveTowards(a, b, w); };

    // Points on the sides, w in from each corner.
    const Vec3 l1 = m(p1, p2), l2 = m(p2, p1);
    const Vec3 t2 = m(p2, p3), t3 = m(p3, p2);
    const Vec3 r3 = m(p3, p4), r4 = m(p4, p3);
    const Vec3 b4 = m(p4, p1), b1 = m(p1, p4);
    // Inner corners, w in from both sides that meet there.
    const Vec3 i1 = m(l1, r4), i2 = m(t2, b1), i3 = m(r3, l2), i4 = m(b4, t3);

    auto corner = [](bool first, bool second, Vec3 both, Vec3 firstOnly, Vec3 secondOnly, Vec3 neither) {
        if (first && second)
            return both;
        if (first)
            return firstOnly;
        if (second)
            return secondOnly;
        return neither;
    };
    const Vec3 c1 = corner(left, bottom, i1, b1, l1, p1);
    const Vec3 c2 = corner(left, top, i2, t2, l2, p2);
    const Vec3 c3 = corner(top, right, i3, r3, t3, p3);
    const Vec3 c4 = corner(right, bottom, i4, b4, r4, p4);

    const Color8 inner = Color8::From(innerColor);
    const Color8 mid = Color8::From(middleColor);
    const Color8 out = Color8::From(outlineColor);

    if (renderCenter)
        AddQuad(c1, c2, c3, c4, inner);
    if (!renderOutline)
        return;

    if (left)
        AddQuad(bottom ? l1 : p1, top ? l2 : p2, c2, c1, out, out, mid, mid);
    if (bottom)
        AddQuad(left ? b1 : p1, c1, c4, right ? b4 : p4, out, mid, mid, out);
    if (right)
        AddQuad(c4, c3, top ? r3 : p3, bottom ? r4 : p4, mid, mid, out, out);
    if (top)
        AddQuad(c2, left ? t2 : p2, right ? t3 : p3, c3, mid, out, out, mid);

    if (left && bottom)
        AddQuad(p1, l1, i1, b1, out, out, mid, out);
    if (left && top)
        AddQuad(p2, t2, i2, l2, out, out, mid, out);
    if (right && bottom)
        AddQuad(i4, r4, p4, b4, mid, out, out, out);
    if (right && top)
        AddQuad(i3, t3, p3, r3, mid, out, out, out);
}

}  // namespace tumbler
