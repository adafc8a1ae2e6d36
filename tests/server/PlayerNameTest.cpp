// Names on a board: letters of any script, digits, space, '.', '_' and '-', 1 to 16 characters
// after NFC normalisation; anything else refused with its reason.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/PlayerName.h"

namespace tumbler::board {
namespace {

// Passes names through PlayerName::Normalise, which gives the text to store or nothing and a
// reason. Accepted names are compared byte for byte, so a change of normal form fails even where
// it looks the same on screen. Refused names are matched on a part of the message only.
TEST(PlayerName, NamesOfEveryScriptAreNormalised) {
    struct Case {
        const char* input;
        const char* stored;
    };
    // The first name shrinks from four code points to three, while the others must come back
    // unchanged. The last has exactly 16 characters, the longest allowed.
    for (const Case& c : std::vector<Case>{
             {"Zoe\xCC\x88", "Zo\xC3\xAB"},  // e and a combining diaeresis: one character
             {"a.b_c-d 9", "a.b_c-d 9"},
             {"\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99", "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99"},
             {"\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80",  // Devanagari, with
                                                                                           // marks
              "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80"},
             {"\xD9\xA3\xD8\xB3\xD9\x84\xD9\x85\xD9\x89",
              "\xD9\xA3\xD8\xB3\xD9\x84\xD9\x85\xD9\x89"},  // Arabic-Indic digit
             {"abcdefghijklmnop", "abcdefghijklmnop"},
         }) {
        std::string error;
        const auto name = PlayerName::Normalise(c.input, error);
        // Stops the test before an empty result is dereferenced.
        ASSERT_TRUE(name) << c.input << ": " << error;
        EXPECT_EQ(*name, c.stored);
    }
}

TEST(PlayerName, AnythingElseIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        // A std::string, unlike in the test above, because one input contains a nul, which would
        // end a C string early.
        std::string input;
        const char* message;
    };
    // The nul case gives its length, 5, or the string would stop after "bob". The overlong form C0
    // AF would decode to U+002F, a slash, in two bytes where one is enough, which UTF-8 forbids.
    for (const Case& c : std::vector<Case>{
             {"empty", "", "0 characters"},
             {"17 characters", "abcdefghijklmnopq", "17 characters"},
             {"a line break", "bob\nalice", "U+000A"},
             {"a nul", std::string("bob\0x", 5), "U+0000"},
             {"markup", "<b>bob</b>", "U+003C"},
             {"an emoji", "bob \xF0\x9F\x98\x80", "U+1F600"},
             {"a right-to-left override", "bob\xE2\x80\xAE", "U+202E"},
             {"a leading mark",
              "\xCC\x88"
              "bob",
              "U+0308"},
             {"a space at the end", "bob ", "starts or ends with a space"},
             {"bytes that are not UTF-8", "bob\xFF", "not valid UTF-8"},
             {"an overlong form", "\xC0\xAF", "not valid UTF-8"},
             {"a huge name", std::string(100000, 'a'), "longer than 16"},
         }) {
        // New for each case, so a message left by the case before can't satisfy the check.
        std::string error;
        EXPECT_FALSE(PlayerName::Normalise(c.input, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
}  // namespace tumbler::board
