#pragma once
// Keyframed curves as a designer authors them: cubic Hermite between keys, end values held outside.

#include <vector>

namespace tumbler {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);
    // A straight line from (t0, v0) to (t1, v1), the designer's default ramp.
    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float value);

    float Evaluate(float t) const;
    const std::vector<CurveKey>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }

private:
    std::vector<CurveKey> keys_;  // sorted by time
};

}  // namespace tumbler
