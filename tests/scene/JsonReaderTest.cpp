/*
 * Feeds JSON texts to the content reader and holds the outcome against nlohmann's verdict, fixed
 * values and messages, or libc's number parsing. A failure reaches the tests as a thrown
 * ContentFailure, which one helper turns into its message so that success and failure compare as
 * plain strings; a second helper builds on it to show how a wrong value is worded. The tests share
 * no state and may run in any order. The last one passes by the reader and calls the number
 * parsers directly, on text taken from the default content folder.
 */
#include "scene/content/JsonReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "platform/DecimalNumber.h"
#include "scene/content/ContentLoader.h"

using namespace tumbler;

namespace {

// The problem of a failure, or "" when the call went through.
std::string Problem(const std::function<void()>& call) {
    // Only ContentFailure becomes text here; an exception of another type passes through and fails
    // the test that made the call.
    try {
        call();
    } catch (const ContentFailure& f) {
        return f.error.Message();
    }
    return "";
}

// What the reader says of `value` (a JSON text) where it wanted an integer.
std::string FoundFor(const std::string& value) {
    // Parsing happens inside the guarded call too, so a syntax error in `value` comes back as text
    // instead of ending the test. The integers 0 and 1 fit the range and give "", so a case needs
    // some other value.
    return Problem([&] {
        JsonValue v = JsonReader::ParseFile(value, "f.json");
        JsonReader(v, "f.json", "x").Int(0, 1);
    });
}

}  // namespace

// The reader takes exactly the texts a strict JSON parser takes.
TEST(JsonReader, AcceptsWhatStrictJsonAcceptsAndNothingElse) {
    const char* texts[] = {// taken
                           "{}", "[]", " \t\r\n[1, -2, 3.5, -0, 0.25e-3, 1E+2, true, false, null] ", "\"\"",
                           "{\"a\": {\"b\": [[], {}]}, \"c\": \"d\"}",
                           "\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u00e9 \\uD83D\\uDE00\"",
                           "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"", "\xEF\xBB\xBF{\"bom\": 1}",
                           "123456789012345678901234567890", "-9223372036854775809", "{\"a\": 1, \"a\": 2}",
                           // refused
                           "", " ", "{", "[1,]", "{\"a\": 1,}", "[1 2]", "{\"a\" 1}", "{a: 1}", "{'a': 1}",
                           "01", "-", "1.", ".5", "+1", "1e", "1e+", "0x10", "NaN", "Infinity", "tru", "nul",
                           "[1]]", "{} {}", "\"a\nb\"", "\"\\x\"", "\"\\u12\"", "\"\\uDE00\"", "\"\\uD83D\"",
                           "\"\\uD83D\\u0041\"", "\"\xC0\x80\"", "\"\xED\xA0\x80\"", "\"\xF5\x80\x80\x80\"",
                           "\"\xE2\x82\"", "\"\x80\"", "\"abc", "\xEF\xBB{}", "[1] x"};
    for (const char* text : texts) {
        // The verdict comes from nlohmann for each text; the "taken" and "refused" groups in the
        // list are for the human eye and are not checked.
        const bool want = nlohmann::json::accept(text);
        const std::string problem = Problem([&] { JsonReader::ParseFile(text, "f.json"); });
        EXPECT_EQ(problem.empty(), want) << text << ": " << problem;
        if (!problem.empty()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: the refusal must be a syntax error that carries a byte position.
            EXPECT_EQ(problem.rfind("f.json: not valid JSON (at byte ", 0), 0u) << problem;
        }
    }
}

TEST(JsonReader, ReadsValuesOfEveryKind) {
    JsonValue v = JsonReader::ParseFile(
        "{\"int\": -7, \"big\": 3000000000, \"huge\": 18446744073709551615, \"real\": 2.5, \"whole\": 4,"
        " \"text\": \"\\u00e9\\uD83D\\uDE00\\t\", \"yes\": true, \"twice\": 1, \"twice\": 2, \"v\": [1, 2, "
        "3]}",
        "f.json");
    JsonReader r(v, "f.json", "");
    EXPECT_EQ(r["int"].Int(-10, 10), -7);
    EXPECT_EQ(r["twice"].Int(0, 9), 2);  // the later of a name given twice
    EXPECT_FLOAT_EQ(r["real"].Float(0, 10), 2.5f);
    EXPECT_FLOAT_EQ(r["whole"].Float(0, 10), 4.0f);
    EXPECT_FLOAT_EQ(r["big"].Float(0, 1e10f), 3e9f);
    EXPECT_EQ(r["text"].String(), "\xC3\xA9\xF0\x9F\x98\x80\t");
    EXPECT_TRUE(r["yes"].Bool());
    EXPECT_TRUE(r.Has("v"));
    EXPECT_FALSE(r.Has("w"));
    Vec3 p = r["v"].Vector3();
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_EQ(Problem([&] { (void)r["big"].Int(0, 2000000000); }),
              "f.json: big: expected an integer from 0 to 2000000000, found 3000000000");
    // Past the largest signed 64-bit integer: out of any int range, not wrapped round to -1.
    EXPECT_EQ(Problem([&] { (void)r["huge"].Int(-10, 10); }),
              "f.json: huge: expected an integer from -10 to 10, found 18446744073709551615");
    // A fraction is refused, not cut down to 2, while the whole number 4 above does read as a
    // float.
    EXPECT_EQ(Problem([&] { (void)r["real"].Int(0, 10); }),
              "f.json: real: expected an integer from 0 to 10, found 2.5");
    // The bounds are floats, shown with the digits of a double: 0.01f is really
    // 0.009999999776482582. The value found keeps its integer form, -7 and not -7.0.
    EXPECT_EQ(Problem([&] { (void)r["int"].Float(0.01f, 1e6f); }),
              "f.json: int: expected a number from 0.009999999776482582 to 1000000.0, found -7");
}

// What was found is shown as JSON writes it, and no more than a short piece of it.
TEST(JsonReader, MessagesShowWhatWasFoundAsJson) {
    // The three-byte euro sign takes bytes 60 to 62, so a cut at 60 bytes falls inside it and must
    // not leave half a character. The piece expected below is 60 bytes long: the quote, 56 letters
    // and three dots.
    const std::string cut = std::string(59, 'a') + "\xE2\x82\xAC" + "tail";
    // Each pair is the JSON text and what must follow "found ". Object members keep the order of
    // the text ("b" before "a"), and -0.0 is refused as an integer although its value lies within
    // 0 to 1.
    const std::pair<std::string, std::string> cases[] = {
        {"1e14", "100000000000000.0"},
        {"1e15", "1e+15"},
        {"1.5e-5", "1.5e-05"},
        {"0.0001", "0.0001"},
        {"-0.0", "-0.0"},
        {"0.1", "0.1"},
        {"1e-300", "1e-300"},
        {"1234567.125", "1234567.125"},
        {"null", "null"},
        {"\"say \\\"hi\\\"\\n\\u0001\"", "\"say \\\"hi\\\"\\n\\u0001\""},
        // a long text is cut, before and after it is quoted
        {"\"" + cut + "\"", "\"" + std::string(56, 'a') + "..."},
        {"{\"b\": [1, {\"c\": false}], \"a\": \"x\"}", "{\"b\":[1,{\"c\":false}],\"a\":\"x\"}"},
        {"[" + std::string(30, '[') + std::string(30, ']') + ", " + std::string(20, '7') + "]",
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]..."},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(FoundFor(text), "f.json: x: expected an integer from 0 to 1, found " + shown) << text;
}

TEST(JsonReader, SyntaxErrorsNameTheirPlace) {
    EXPECT_EQ(Problem([] { JsonReader::ParseFile("{\n  \"a\": 1,\n  \"b\": tru\n}", "f.json"); }),
              "f.json: not valid JSON (at byte 19, line 3, column 8: expected a value)");
    // Input that ends too early is reported one past its last byte: five bytes, so byte 5.
    EXPECT_EQ(Problem([] { JsonReader::ParseFile("[1, 2", "f.json"); }),
              "f.json: not valid JSON (at byte 5, line 1, column 6: expected ',' or ']' in an array)");
    EXPECT_EQ(Problem([] { JsonReader::ParseFile("{\"n\": -1e400}", "f.json"); }),
              "f.json: not valid JSON (at byte 6, line 1, column 7: number overflow parsing '-1e400')");
    // A number too small for a double is accepted, unlike one too large.
    EXPECT_EQ(Problem([] { JsonReader::ParseFile("{\"n\": 1e-400}", "f.json"); }), "");
}

// Every number of the shipped content reads as libc's strtod and strtof read it.
TEST(JsonReader, TheShippedContentsNumbersReadAsLibcReadsThem) {
    int numbers = 0;
    for (const char* name : {"themes.json", "schemes.json", "tuning.json"}) {
        std::ifstream in(ContentLoader::DefaultFolder() + "/" + name);
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        const std::regex number(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)");
        // The search runs over the raw text, so it also hits digits inside strings. In "#1E7F7A"
        // it finds "1E7" after the "#" and then "7" after the "F"; the check on the preceding
        // character drops both.
        for (auto it = std::sregex_iterator(s.begin(), s.end(), number); it != std::sregex_iterator(); ++it) {
            const auto at = static_cast<std::size_t>(it->position());
            // Digits inside a colour ("#1E7F7A") are no number.
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(s[at - 1])) != 0 || s[at - 1] == '#'))
                continue;
            const std::string t = it->str();
            double d = 0;
            float f = 0;
            ASSERT_TRUE(ParseDouble(t, d) && ParseFloat(t, f)) << t;
            const double wantD = std::strtod(t.c_str(), nullptr);
            // The float is parsed from the text by itself, since rounding to double first and then
            // to float can end on a neighbouring value.
            const float wantF = std::strtof(t.c_str(), nullptr);
            // Comparing bits allows no rounding tolerance and tells -0 from 0, which an ordinary
            // comparison would call equal.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(wantD)) << t;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(wantF)) << t;
            ++numbers;
        }
    }
    // Keeps the test from passing with few or no numbers compared, as it would if the pattern
    // stopped matching.
    EXPECT_GT(numbers, 100);
}
