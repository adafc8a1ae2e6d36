#pragma once
// A coloured point of the geometric toolkit; moves and turns about the origin.

#include "platform/Color.h"
#include "platform/Quat.h"

namespace tumbler {

struct MeshPoint {
    Vec3 Coords{};
    ColorF Color{};

    MeshPoint() = default;
    MeshPoint(Vec3 coords, ColorF color) : Coords(coords), Color(color) {}

    MeshPoint GetCopy() const { return *this; }

    void Rotate(const Quat& rotation) { Coords = rotation * Coords; }
    void Move(Vec3 move) { Coords += move; }
    // A point on the origin itself has no direction to move along, so it stays.
    void MoveAwayFrom(Vec3 origin, float distance) { Coords += (Coords - origin).Normalized() * distance; }

    MeshPoint GetRotated(const Quat& rotation) const {
        MeshPoint p = *this;
        p.Rotate(rotation);
        return p;
    }
    MeshPoint GetMoved(Vec3 move) const {
        MeshPoint p = *this;
        p.Move(move);
        return p;
    }
    MeshPoint GetMovedAwayFrom(Vec3 origin, float distance) const {
        MeshPoint p = *this;
        p.MoveAwayFrom(origin, distance);
        return p;
    }
};

}  // namespace tumbler
