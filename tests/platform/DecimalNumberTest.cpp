#include "platform/DecimalNumber.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tumbler;

namespace {

// The C library's strtod and strtof round correctly on the platforms the tests run on: the same
// bits, sign of zero and overflow included.
::testing::AssertionResult SameAsLibc(const std::string& text) {
    double d = 0;
    float f = 0;
    if (!ParseDouble(text, d) || !ParseFloat(text, f))
        return ::testing::AssertionFailure() << "refused " << text;
    const double wantD = std::strtod(text.c_str(), nullptr);
    const float wantF = std::strtof(text.c_str(), nullptr);
    if (std::bit_cast<std::uint64_t>(d) != std::bit_cast<std::uint64_t>(wantD) ||
        std::bit_cast<std::uint32_t>(f) != std::bit_cast<std::uint32_t>(wantF)) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.17g (want %.17g), float %.9g (want %.9g)", d, wantD,
                      static_cast<double>(f), static_cast<double>(wantF));
        return ::testing::AssertionFailure() << text << ": " << buf;
    }
    return ::testing::AssertionSuccess();
}

std::string Printed(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// A fixed sequence of 64-bit values (splitmix64), the same on every run.
class Bits {
public:
    explicit Bits(std::uint64_t seed) : state_(seed) {}
    std::uint64_t operator()() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// The exact decimal expansion of a double (every binary fraction ends in decimal).
std::string Exact(double v) {
    char buf[1200];
    std::snprintf(buf, sizeof buf, "%.1100g", v);
    return buf;
}

}  // namespace

TEST(DecimalNumber, RandomValuesPrintedAtEveryUsualPrecisionReadBackAsLibcReadsThem) {
    Bits random(7);
    int checked = 0;
    while (checked < 20000) {
        const auto d = std::bit_cast<double>(random());
        const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(d) || !std::isfinite(f))
            continue;
        ++checked;
        for (const char* format : {"%.17g", "%.16g", "%.15g", "%.9g", "%.6g"})
            ASSERT_TRUE(SameAsLibc(Printed(format, d)));
        for (const char* format : {"%.9g", "%.8g", "%.7g", "%.3g"})
            ASSERT_TRUE(SameAsLibc(Printed(format, static_cast<double>(f))));
        // Short authored-looking numbers over the whole exponent range.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%llu.%llue%d", static_cast<unsigned long long>(random() % 100000),
                      static_cast<unsigned long long>(random() % 1000),
                      static_cast<int>(random() % 700) - 350);
        ASSERT_TRUE(SameAsLibc(buf));
        std::snprintf(buf, sizeof buf, "%.3f",
                      static_cast<double>(static_cast<long long>(random() % 2000001) - 1000000) / 1000);
        ASSERT_TRUE(SameAsLibc(buf));
    }
}

// Exactly halfway between two neighbours, a hair either side of it, and the neighbours themselves:
// where a parser that rounds twice or guesses goes wrong.
TEST(DecimalNumber, TiesAndNearTiesRoundAsLibcRoundsThem) {
    Bits random(11);
    for (int i = 0; i < 1500; ++i) {
        // Floats, their neighbours and midpoints, exactly, as doubles.
        const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0x7F7FFFFFu);
        const double mid = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, FLT_MAX))) / 2;
        for (const std::string& text : {Exact(mid), Exact(mid) + "000001", Exact(std::nextafter(mid, 0.0)),
                                        Exact(std::nextafter(mid, DBL_MAX)), Printed("%.9g", mid)})
            ASSERT_TRUE(SameAsLibc(text));
    }
    // Doubles' midpoints, exactly, from the subnormals up.
    for (int e = -1074; e <= 1023; e += 7) {
        const double d = std::ldexp(1.0 + static_cast<double>(random() % 1000) / 1024, e);
        const double next = std::nextafter(d, DBL_MAX);
        if (!std::isfinite(next))
            continue;
        // d and next differ in the last bit only: the midpoint is d with one more bit, written out.
        const std::string lo = Exact(d);
        ASSERT_TRUE(SameAsLibc(lo));
#if LDBL_MANT_DIG >= 64
        char buf[1200];
        std::snprintf(buf, sizeof buf, "%.1100Lg", (static_cast<long double>(d) + next) / 2);
        ASSERT_TRUE(SameAsLibc(buf));
        ASSERT_TRUE(SameAsLibc(std::string(buf) + "1"));
#endif
    }
}

TEST(DecimalNumber, EdgesOfTheRangeSignsAndLongTexts) {
    const char* cases[] = {
        "0", "-0", "0.0", "-0.000e5", "1", "-1", "0.1", "0.2", "0.3", "5e-1", ".5", "5.", "+5", "1E5", "1e+5",
        "00012", "1e0000000000000000000000005", "1e-999999999999", "1e999999999999",
        // the largest double, the tie to infinity above it, and beyond
        "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308", "1e309", "-1e400",
        // the smallest subnormal, the tie below it (rounds to zero), and just above the tie
        "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-324", "1e-400",
        "2.2250738585072011e-308", "2.2250738585072014e-308",
        // the same for floats
        "3.4028234663852886e38", "3.4028235677973366e38", "3.4028235677973367e38", "1.4e-45", "7e-46",
        "7.0064923216240862e-46", "1.1754943508222875e-38",
        // integers past 2^53 and 2^64, ties among them
        "9007199254740993", "9007199254740992.5", "9007199254740993.0000000000000000000000000001",
        "18446744073709551617", "123456789012345678901234567890", "1.00000005960464477539062499",
        "1.000000059604644775390625", "1.00000005960464477539062501"};
    for (const char* text : cases)
        EXPECT_TRUE(SameAsLibc(text));
    // Digits past the 800 the parser keeps still decide a tie.
    for (const std::string& text :
         {"1." + std::string(2000, '0') + "1", std::string(1000, '9') + "e-1000",
          "0." + std::string(400, '0') + std::string(900, '7'), "9007199254740992.5" + std::string(900, '0'),
          "9007199254740992.5" + std::string(900, '0') + "1"})
        EXPECT_TRUE(SameAsLibc(text));
}

TEST(DecimalNumber, OnlyWholeDecimalNumbersAreRead) {
    for (const char* text :
         {"",    "-",        "+",    ".",     "-.", "e5", ".e5",  "1e",  "1e+", "1e-",   "inf", "-inf",
          "nan", "infinity", "0x10", "0x1p3", " 1", "1 ", "1..2", "--1", "+-1", "1e5.5", "1,5", "1f"}) {
        double d = 0;
        float f = 0;
        EXPECT_FALSE(ParseDouble(text, d)) << text;
        EXPECT_FALSE(ParseFloat(text, f)) << text;
    }
}
