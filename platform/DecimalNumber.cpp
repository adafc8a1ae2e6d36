#include "platform/DecimalNumber.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tumbler {

namespace {

// Significant digits kept: a value halfway between two doubles has at most 767, so any digits after
// the first 800 only tell whether the text lies above the digits kept (they cannot make it a tie).
constexpr int kMaxDigits = 800;

// An unsigned integer of up to 4096 bits, enough for the kept digits times the largest power of ten
// a number in range needs, shifted for the quotient's bits.
class BigNumber {
public:
    void MulAdd(std::uint32_t factor, std::uint32_t add) {
        std::uint64_t carry = add;
        for (int i = 0; i < size_; ++i) {
            std::uint64_t v = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        if (carry != 0 && size_ < kLimbs)
            limbs_[size_++] = static_cast<std::uint32_t>(carry);
    }
    void MulPow10(int k) {
        constexpr std::uint32_t kSmall[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        for (; k >= 9; k -= 9)
            MulAdd(1000000000u, 0);
        if (k > 0)
            MulAdd(kSmall[k], 0);
    }
    void ShiftLeft(int bits) {
        const int words = bits / 32;
        const int rest = bits % 32;
        if (size_ == 0)
            return;
        int top = size_ + words + (rest != 0 ? 1 : 0);
        if (top > kLimbs)
            top = kLimbs;
        for (int i = top - 1; i >= 0; --i) {
            const int from = i - words;
            std::uint32_t v = 0;
            if (from >= 0 && from < size_)
                v = limbs_[from] << rest;
            if (rest != 0 && from - 1 >= 0 && from - 1 < size_)
                v |= limbs_[from - 1] >> (32 - rest);
            limbs_[i] = v;
        }
        size_ = top;
        Trim();
    }
    void ShiftRightOne() {
        for (int i = 0; i < size_; ++i) {
            std::uint32_t next = i + 1 < size_ ? limbs_[i + 1] : 0;
            limbs_[i] = (limbs_[i] >> 1) | (next << 31);
        }
        Trim();
    }
    // this -= other, where other <= this.
    void Subtract(const BigNumber& other) {
        std::int64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            std::int64_t v = std::int64_t{limbs_[i]} - (i < other.size_ ? other.limbs_[i] : 0) - borrow;
            borrow = v < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(v + (borrow << 32));
        }
        Trim();
    }
    int Compare(const BigNumber& other) const {
        if (size_ != other.size_)
            return size_ < other.size_ ? -1 : 1;
        for (int i = size_ - 1; i >= 0; --i) {
            if (limbs_[i] != other.limbs_[i])
                return limbs_[i] < other.limbs_[i] ? -1 : 1;
        }
        return 0;
    }
    int BitLength() const { return size_ == 0 ? 0 : size_ * 32 - std::countl_zero(limbs_[size_ - 1]); }
    bool IsZero() const { return size_ == 0; }

private:
    void Trim() {
        while (size_ > 0 && limbs_[size_ - 1] == 0)
            --size_;
    }
    static constexpr int kLimbs = 128;
    std::uint32_t limbs_[kLimbs] = {};
    int size_ = 0;
};

template <typename T>
struct Format;
template <>
struct Format<double> {
    static constexpr int kMantissaBits = 53;
    static constexpr int kLowestBit = -1074;  // the weight of a subnormal's last bit, as a power of two
    // Texts whose value lies in [10^(m-1), 10^m): above kMaxMagnitude all overflow, below
    // kMinMagnitude all round to zero.
    static constexpr int kMaxMagnitude = 309;
    static constexpr int kMinMagnitude = -323;
    // Exact in the type: integers of this many digits, powers of ten up to this one.
    static constexpr int kExactDigits = 15;
    static constexpr int kExactPower = 22;
};
template <>
struct Format<float> {
    static constexpr int kMantissaBits = 24;
    static constexpr int kLowestBit = -149;
    static constexpr int kMaxMagnitude = 39;
    static constexpr int kMinMagnitude = -45;
    static constexpr int kExactDigits = 7;
    static constexpr int kExactPower = 10;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

template <typename T>
bool Parse(std::string_view text, T& out) {
    using F = Format<T>;
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The value is digits * 10^exponent.
    char digits[kMaxDigits + 1];
    int count = 0;
    long exponent = 0;
    bool below = false;  // nonzero digits past the kept ones
    bool any = false;
    for (; i < n && IsDigit(text[i]); ++i) {
        any = true;
        if (count == 0 && text[i] == '0')
            continue;
        if (count < kMaxDigits) {
            digits[count++] = text[i];
        } else {
            below = below || text[i] != '0';
            ++exponent;
        }
    }
    if (i < n && text[i] == '.') {
        ++i;
        bool fraction = false;
        for (; i < n && IsDigit(text[i]); ++i) {
            fraction = true;
            if (count == 0 && text[i] == '0') {
                --exponent;
            } else if (count < kMaxDigits) {
                digits[count++] = text[i];
                --exponent;
            } else {
                below = below || text[i] != '0';
            }
        }
        any = any || fraction;
    }
    if (!any)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            minus = text[i] == '-';
            ++i;
        }
        if (i == n || !IsDigit(text[i]))
            return false;
        long e = 0;
        for (; i < n && IsDigit(text[i]); ++i) {
            if (e < 100000000)
                e = e * 10 + (text[i] - '0');
        }
        exponent += minus ? -e : e;
    }
    if (i != n)
        return false;

    const T zero = negative ? -T(0) : T(0);
    if (count == 0) {
        out = zero;
        return true;
    }
    if (below) {
        // Stands for the digits dropped: above the kept ones, below the next step of them.
        digits[count++] = '1';
        --exponent;
    } else {
        while (count > 1 && digits[count - 1] == '0') {
            --count;
            ++exponent;
        }
    }
    const long magnitude = count + exponent;
    if (magnitude > F::kMaxMagnitude) {
        out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    if (magnitude < F::kMinMagnitude) {
        out = zero;
        return true;
    }
    const int e10 = static_cast<int>(exponent);

    // Both the digits and the power of ten exact in T: one rounding, the operation's own.
    if (count <= F::kExactDigits && e10 >= -F::kExactPower && e10 <= F::kExactPower) {
        std::uint64_t d = 0;
        for (int k = 0; k < count; ++k)
            d = d * 10 + static_cast<std::uint64_t>(digits[k] - '0');
        T power = 1;
        for (int k = 0; k < (e10 < 0 ? -e10 : e10); ++k)
            power *= 10;
        T value = static_cast<T>(d);
        value = e10 < 0 ? value / power : value * power;
        out = negative ? -value : value;
        return true;
    }

    // Otherwise exactly: num / den scaled by 2^scale to a quotient of 55 or 56 bits, whose low bits
    // and remainder round it.
    BigNumber num;
    BigNumber den;
    den.MulAdd(1, 1);
    for (int k = 0; k < count;) {
        std::uint32_t chunk = 0;
        int taken = 0;
        for (; taken < 9 && k < count; ++taken, ++k)
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[k] - '0');
        num.MulPow10(taken);
        num.MulAdd(1, chunk);
    }
    if (e10 >= 0) {
        num.MulPow10(e10);
    } else {
        den.MulPow10(-e10);
    }
    const int scale = 55 - (num.BitLength() - den.BitLength());
    if (scale > 0) {
        num.ShiftLeft(scale);
    } else {
        den.ShiftLeft(-scale);
    }
    BigNumber step = den;
    step.ShiftLeft(56);
    std::uint64_t q = 0;
    for (int bit = 56; bit >= 0; --bit) {
        if (num.Compare(step) >= 0) {
            num.Subtract(step);
            q |= std::uint64_t{1} << bit;
        }
        step.ShiftRightOne();
    }
    const bool remainder = !num.IsZero();
    const int bits = 64 - std::countl_zero(q);
    // Bit k of q weighs 2^(k - scale); the type keeps its top bits, and none below its lowest.
    int shift = bits - F::kMantissaBits;
    if (F::kLowestBit + scale > shift)
        shift = F::kLowestBit + scale;
    std::uint64_t kept = 0;
    std::uint64_t rest = q;
    if (shift < 64) {
        kept = q >> shift;
        rest = q & ((std::uint64_t{1} << shift) - 1);
    }
    const std::uint64_t half = shift <= 64 ? std::uint64_t{1} << (shift - 1) : 0;
    if (shift <= 64 && (rest > half || (rest == half && (remainder || (kept & 1) != 0))))
        ++kept;
    T value = std::ldexp(static_cast<T>(kept), shift - scale);
    out = negative ? -value : value;
    return true;
}

}  // namespace

bool ParseDouble(std::string_view text, double& out) {
    return Parse(text, out);
}

bool ParseFloat(std::string_view text, float& out) {
    return Parse(text, out);
}

}  // namespace tumbler
