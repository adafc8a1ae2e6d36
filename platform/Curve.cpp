#include "platform/Curve.h"

#include <algorithm>
#include <cmath>

namespace tumbler {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    // By time, keys of one time in the order given, as std::stable_sort leaves them. A curve holds a
    // few keys, as a rule in order already: an insertion sort is all it needs, at a fraction of the
    // code (and with no buffer to allocate).
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const CurveKey key = keys_[i];
        std::size_t j = i;
        for (; j > 0 && key.time < keys_[j - 1].time; --j)
            keys_[j] = keys_[j - 1];
        keys_[j] = key;
    }
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::Constant(float value) {
    return Curve({{0.0f, value, 0.0f, 0.0f}});
}

float Curve::Evaluate(float t) const {
    if (keys_.empty())
        return 0.0f;
    if (!(t > keys_.front().time))
        return keys_.front().value;  // NaN holds the first value too
    if (t >= keys_.back().time)
        return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const CurveKey& k) { return x < k.time; });
    const CurveKey& b = *it;
    const CurveKey& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0.0f)
        return b.value;
    // An infinite tangent means a step: hold the left key's value up to the next key.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent))
        return a.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace tumbler
