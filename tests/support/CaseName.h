#pragma once
// Names for parameterised cases in their own words, the same on every run:
//   INSTANTIATE_TEST_SUITE_P(Sides, PassVelocity, ::testing::Values(...), test::ByCaseName());
// names each case by its `name` field, "behind the axis" becoming "BehindTheAxis".

#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace tumbler::test {

// A phrase as a test name: its letters and digits, each word capitalised; anything else (spaces,
// punctuation) only parts the words.
inline std::string CaseName(std::string_view words) {
    std::string name;
    bool wordStart = true;
    for (char c : words) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) == 0) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = false;
    }
    return name;
}

struct ByCaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param.name);
    }
};

}  // namespace tumbler::test
