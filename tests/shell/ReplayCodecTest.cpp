// The replay's encoded form and its link: what goes in comes out, a typical game's link is short, and
// every damaged, hostile, other-version or other-content replay is refused with its reason.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "shell/Replay.h"

namespace tumbler {
namespace {

using Kind = ReplayEvent::Kind;

// Covers the cases the encoder has to tell apart: a seed with a non-zero high half, steps on and
// off the 1/7680 s grid, finger and named events, and several events in one frame. The round-trip
// tests compare whole replays, so a field left at its default here would go unchecked.
Replay Sample() {
    Replay r;
    r.contentFingerprint = 0xC0FFEE42u;
    // Wider than 32 bits on purpose. The format writes the low 32 bits and adds the high half only
    // when a leading flag bit is 1, and this seed takes that longer path.
    r.gameSeed = 0xFEDCBA9876543210ull;
    r.game = 3;
    r.points = 241;
    // The runs total 500 + 1 + 2 + 300 = 803 frames, numbered 0 to 802. In ticks of 1/7680 s, 1/60
    // is 128 and 1/30 is 256, while 0.0170011 falls between ticks and has to survive as a raw
    // float. A step of zero is legal too.
    r.steps = {{500, 1.0f / 60.0f}, {1, 0.0170011f}, {2, 0.0f}, {300, 1.0f / 30.0f}};
    // Frames must not decrease, since events are stored as gaps, and the last may be at most 802,
    // the replay's final frame. Two events in frame 0 exercise a gap of zero.
    r.events = {
        {0, Kind::FingerDown, ""},
        {0, Kind::FingerUp, ""},
        {1, Kind::FingerDown, ""},
        {40, Kind::FingerUp, ""},
        {41, Kind::Press, "ReviveButton"},
        {90, Kind::PointerOnControl, "ButtonPause"},
        {95, Kind::FingerUp, ""},
        {96, Kind::Press, "SomeControlNotInTheTable"},
        {700, Kind::Key, "P"},
        {802, Kind::Key, "Left Shift"},
    };
    return r;
}

// A two-minute game as the autoplayer plays it (some 0.9 finger events a second over its runs): a
// press every two seconds or so, held from a tap to a second.
Replay TwoMinuteGame() {
    Replay r;
    r.contentFingerprint = 0x12345678u;
    // Fits in 32 bits, so the high half of the seed is not written and the link stays short.
    r.gameSeed = 1735084800;
    r.game = 1;
    r.points = 412;
    r.steps = {{120 * 60, 1.0f / 60.0f}};
    std::uint32_t frame = 70;
    // Stopping 70 frames early keeps every pair inside the game: the latest press is at frame 7129
    // and a hold lasts at most 60 frames, so its release comes by 7189, below 7200.
    for (int i = 0; frame < 120 * 60 - 70; ++i) {
        r.events.push_back({frame, Kind::FingerDown, ""});
        // Holds run from 1 to 60 frames and the pauses below from 60 to 119. The multipliers vary
        // them without a random source, so the link's length is the same on every run. The first
        // press is at 70, its release at 71, and the next press at 131.
        frame += 1 + static_cast<std::uint32_t>((i * 37) % 60);
        r.events.push_back({frame, Kind::FingerUp, ""});
        frame += 60 + static_cast<std::uint32_t>((i * 53) % 60);
    }
    return r;
}

// Highest bit first, exactly width digits: Binary(5, 4) is "0101". Bits above width are dropped,
// so the caller picks a width that holds the value.
std::string Binary(std::uint64_t v, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i)
        out.push_back(((v >> i) & 1) ? '1' : '0');
    return out;
}
// Exp-Golomb of order k, as the events' gaps and names are written.
std::string ExpGolomb(std::uint64_t n, int k) {
    // Adding 2^k means m has at least k + 1 bits, so the count of zeros below can't go negative.
    // For n = 10 and k = 3, m is 18, or 10010 in five bits; 5 - 1 - 3 leaves one zero in front,
    // giving "010010". Zero at order 3 is just "1000".
    const std::uint64_t m = n + (std::uint64_t{1} << k);
    const int length = static_cast<int>(std::bit_width(m));
    return std::string(static_cast<std::size_t>(length - 1 - k), '0') + Binary(m, length);
}
std::string Text(const std::string& s) {
    std::string out;
    for (char c : s)
        out += Binary(static_cast<std::uint8_t>(c), 8);
    return out;
}
// Appended one by one: GCC 12 warns of an overlapping copy in a literal plus a string.
std::string Cat(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts)
        out += p;
    return out;
}
std::string ZigZagged(std::int64_t v) {
    // Folds the sign into the lowest bit so that small values of either sign get short codes: 0,
    // -1, 1, -2 become 0, 1, 2, 3, and 10 becomes 20. The left shift is done unsigned; the right
    // shift gives all ones for a negative v, which flips the bits.
    return ExpGolomb((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63), 6);
}
// The first event's code is of order 3; anything but a finger event is a 0 first, then its gap.
std::string OtherEvent(std::uint64_t gap, const std::string& kind) {
    // The leading 0 is free to act as a marker because a finger event writes its gap plus one
    // there, which is at least 1. The kind follows as three bits.
    return Cat({ExpGolomb(0, 3), ExpGolomb(gap, 4), kind});
}
// A press (no gap, kind 2) with a name spelt out that claims length bytes.
std::string PressNamed(std::size_t length, const std::string& name) {
    // Numbers from 17 up mean a spelt-out name of that number less 17 bytes. The length is passed
    // apart from the name so that the two can disagree: 30 with "abc" makes a name that is cut
    // short.
    return Cat({OtherEvent(0, "010"), ExpGolomb(17 + length, 2), Text(name)});
}

// Replays as the format lays them out, for ones the encoder would never write: the version byte,
// the fingerprint, the bits, the checksum.
struct Bytes {
    // Holds the body as a string of '0' and '1' characters, so fields need no byte alignment until
    // Sealed packs them. Calls append in order, and the format fixes that order: Header, then
    // Steps or RawStep, then Events, then the events themselves.
    std::uint8_t version = Replay::kVersion;
    std::string bits;
    Bytes& Bits(const std::string& more) {
        bits += more;
        return *this;
    }
    // The simulation's version, seed 1, game 1, 10 points, nothing held.
    static Bytes Header(std::uint64_t simulation = Replay::kSimulationVersion) {
        Bytes x;
        return x.Bits(Cat(
            {ExpGolomb(simulation, 0), "0", Binary(1, 32), ExpGolomb(1, 2), ZigZagged(10), ExpGolomb(0, 0)}));
    }
    // One run of frames at 1/60 s: no change from the first step's 128 ticks of 1/7680 s.
    Bytes& Steps(std::uint64_t frames) {
        // The fields are the number of runs, the frames, a flag and the change of step. Flag "1"
        // gives the change zigzagged in units of 1/960 s, which is 8 ticks. A field of 27648000 is
        // therefore 13824000 units or 110592000 ticks, and with the initial 128 makes the
        // 110592128 that a refusal below expects.
        return Bits(Cat({ExpGolomb(1, 1), ExpGolomb(frames, 8), "1", ExpGolomb(0, 1)}));
    }
    // One run of frames at a step off the grid, written whole.
    Bytes& RawStep(std::uint64_t frames, float step) {
        // Flag "0" leads to a change in single ticks, zigzagged, where 0 instead announces the
        // float's 32 raw bits. A field of 257 means -129, so 128 - 129 gives the -1 tick refused
        // below. Copying the bit pattern lets even a NaN reach the decoder.
        return Bits(
            Cat({ExpGolomb(1, 1), ExpGolomb(frames, 8), "0", ExpGolomb(0, 2), Binary(FloatBits(step), 32)}));
    }
    // Writes only the count. The caller appends the events, or leaves them out to claim more than
    // the bytes hold.
    Bytes& Events(std::uint64_t count) { return Bits(ExpGolomb(count, 3)); }
    // Gives the body a correct checksum, so a refusal comes from the field under test and not from
    // the damage check. The tail goes in before the checksum for the same reason.
    std::string Sealed(const std::string& tail = "") const {
        std::string s(1, static_cast<char>(version));
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>(7 >> (8 * i)));
        std::string padded = bits;
        // Zeros fill the last byte. They must be fewer than eight, and zeros, because the decoder
        // refuses set bits or whole bytes after the last event.
        while (padded.size() % 8 != 0)
            padded.push_back('0');
        for (std::size_t i = 0; i < padded.size(); i += 8)
            s.push_back(static_cast<char>(std::stoi(padded.substr(i, 8), nullptr, 2)));
        s += tail;
        // The hash covers everything before it, the version byte included, and is stored lowest
        // byte first.
        const std::uint32_t h = Fnv1a32(s);
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>(h >> (8 * i)));
        return s;
    }
};

TEST(ReplayCodec, EveryFieldComesBackFromTheBytesTheLinkAndAFile) {
    const Replay r = Sample();
    const std::string bytes = ReplayCodec::Encode(r);
    ReplayDecodeError error;
    auto decoded = ReplayCodec::Decode(bytes, error);
    ASSERT_TRUE(decoded) << error.message;
    EXPECT_EQ(*decoded, r);
    EXPECT_EQ(decoded->Frames(), 803u);
    // Zero is the answer when the steps are not all the same.
    EXPECT_EQ(decoded->FixedStep(), 0.0f);

    const std::string link = ReplayCodec::ToLink(r, "https://example.org/tumbler/?seed=4#old");
    // The page's query survives while its old fragment is replaced. Searching backwards from
    // position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(link.rfind("https://example.org/tumbler/?seed=4#replay=", 0), 0u) << link;
    auto fromLink = ReplayCodec::FromLink(link, error);
    ASSERT_TRUE(fromLink) << error.message;
    EXPECT_EQ(*fromLink, r);

    // The fragment alone, the payload alone, wrapped over lines, another parameter after it.
    const std::string payload = link.substr(link.find("replay=") + 7);
    const std::string wrapped = payload.substr(0, 10) + "\r\n  " + payload.substr(10);
    for (const std::string& text : {"#replay=" + payload, payload, "  " + wrapped + "\n", link + "&x=1"}) {
        auto again = ReplayCodec::FromLink(text, error);
        ASSERT_TRUE(again) << text << ": " << error.message;
        EXPECT_EQ(*again, r);
    }
    // A file may hold either the raw bytes or the link as text, here with a trailing newline as an
    // editor might leave it.
    for (const std::string& file : {bytes, link + "\n"}) {
        auto again = ReplayCodec::FromFileBytes(file, error);
        ASSERT_TRUE(again) << error.message;
        EXPECT_EQ(*again, r);
    }
}

TEST(ReplayCodec, AFixedStepIsStoredOnceAndATwoMinuteGamesLinkStaysUnder300Characters) {
    const Replay game = TwoMinuteGame();
    EXPECT_EQ(game.FixedStep(), 1.0f / 60.0f);
    const std::string link = ReplayCodec::ToLink(game, kDefaultReplayPage);
    EXPECT_LT(link.size(), 300u) << game.events.size() << " events: " << link;
    ReplayDecodeError error;
    auto back = ReplayCodec::FromLink(link, error);
    ASSERT_TRUE(back) << error.message;
    EXPECT_EQ(*back, game);

    // Two minutes of a display whose every frame differs by a 1/960 s or two from the one before:
    // under a byte a frame.
    Replay jitter = game;
    jitter.steps.clear();
    // i * 7 % 3 cycles through 0, 1, 2, so the steps are 15, 16 and 17 units of 1/960 s. No two
    // neighbours match, which leaves 7200 runs of one frame. The total is still 7200, so the
    // copied events stay in range.
    for (int i = 0; i < 120 * 60; ++i)
        jitter.steps.push_back({1, static_cast<float>((16 + (i * 7) % 3 - 1) / 960.0)});
    const std::string jittered = ReplayCodec::Encode(jitter);
    // Both replays share the same header and events, so the difference in size is what the steps
    // cost; 7200 extra bytes would be one per frame.
    EXPECT_LT(jittered.size(), ReplayCodec::Encode(game).size() + 120 * 60);
    ReplayDecodeError jitterError;
    auto jitterBack = ReplayCodec::Decode(jittered, jitterError);
    ASSERT_TRUE(jitterBack) << jitterError.message;
    EXPECT_EQ(*jitterBack, jitter);
}

TEST(ReplayCodec, Base64UrlCoversEveryLengthAndRefusesStrayCharacters) {
    std::string bytes;
    for (int n = 0; n < 40; ++n) {
        const std::string text = ReplayCodec::Base64UrlEncode(bytes);
        // These three characters have special meanings in links, so the alphabet must avoid them
        // and the text goes without padding.
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos);
        std::string back;
        ReplayDecodeError error;
        ASSERT_TRUE(ReplayCodec::Base64UrlDecode(text, back, error)) << error.message;
        EXPECT_EQ(back, bytes);
        // One character past a whole group of four is six bits, which finish no byte.
        if (text.size() % 4 == 0) {
            EXPECT_FALSE(ReplayCodec::Base64UrlDecode(text + "A", back, error))
                << n << " bytes and one character";
            EXPECT_EQ(error.message, "the replay is damaged (the link was cut short)");
        }
        // Appended at the end of the pass, so pass n sees exactly n bytes, from 0 to 39. The
        // values wrap past 255 and include bytes with the top bit set.
        bytes.push_back(static_cast<char>(n * 97 + 200));
    }
}

// One row of the table: what labels a failure, asLink picks FromLink over Decode, and message need
// only be a part of the reason given.
struct Refusal {
    const char* what;
    std::string input;
    bool asLink;
    const char* message;
};

std::vector<Refusal> Refusals() {
    const std::string good = ReplayCodec::Encode(Sample());
    const std::string link = ReplayCodec::ToLink(Sample(), kDefaultReplayPage);
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    std::string otherVersion = good;
    // The old checksum is kept here, so the decoder can't tell another version from damage and
    // says both. The resealed copy has a matching checksum and gets the definite answer.
    otherVersion[0] = 4;
    std::string resealed = otherVersion.substr(0, otherVersion.size() - 4);
    const std::uint32_t h = Fnv1a32(resealed);
    for (int i = 0; i < 4; ++i)
        resealed.push_back(static_cast<char>(h >> (8 * i)));
    const std::string name65(65, 'x');
    // The link cut where the text is 4k + 1 characters long: six bits left over, no byte.
    const std::size_t payload = link.find("#replay=") + 8;
    // Subtracting 2 before rounding down makes the result shorter than the payload whatever its
    // length. Unpadded text is never 4k + 1 long itself: 40 characters are cut to 37, and 42 to
    // 41.
    const std::string cutToFourKPlusOne = link.substr(0, payload + (link.size() - payload - 2) / 4 * 4 + 1);
    // Takes the fields up to the bad one and stops there. These rows therefore also require each
    // field to be checked as it is read; a later check would run out of bits first.
    auto header = [](std::string bits) { return Bytes().Bits(bits).Sealed(); };
    const std::string seed1 = Cat({"0", Binary(1, 32)});
    // Limits are spelt out in the messages, and several rows write simulation version 2 by hand,
    // so raising a version or a limit means updating them. Two runs of 3000000 frames each pass
    // the limit for one run, yet their sum does not; the second count is written at order 20, not
    // 8. The event after the last frame writes 11, a gap of 10, and so lands on frame 10 when the
    // frames are 0 to 9.
    return {
        {"nothing", "", false, "the replay is empty"},
        {"an empty link", "https://example.org/tumbler/#replay=", true, "the replay link is empty"},
        {"a link without a replay", "https://example.org/tumbler/#seed=4", true, "holds no replay"},
        {"a flipped bit", flipped, false, "damaged (its checksum does not match"},
        {"a link cut short", link.substr(0, link.size() - 3), true, "damaged"},
        {"a link cut to 4k + 1 characters", cutToFourKPlusOne, true, "damaged (the link was cut short)"},
        {"a character changed", link.substr(0, 50) + (link[50] == 'Q' ? "R" : "Q") + link.substr(51), true,
         "damaged"},
        {"a character no link has", link.substr(0, 60) + "*" + link.substr(60), true,
         "a character that does not belong in it ('*' at position"},
        {"another version, whole", resealed, false,
         "made by another version of the game (replay format 4; this game plays format 3)"},
        {"another version, or damage", otherVersion, false, "not a replay of this game, or it is damaged"},
        {"too many bytes", std::string(Replay::kMaxBytes + 1, '\1'), false,
         "too long (65537 bytes; at most 65536)"},
        {"too long a link", std::string(100000, 'A'), true, "the replay link is too long"},
        {"another simulation", Bytes::Header(Replay::kSimulationVersion - 1).Steps(10).Events(0).Sealed(),
         false, "made by another version of the game's simulation (version 1; this game plays version 2)"},
        {"start flags of a later version",
         header(Cat({ExpGolomb(2, 0), seed1, ExpGolomb(1, 2), ZigZagged(10), ExpGolomb(2, 0)})), false,
         "start state has flags this game does not know (2)"},
        {"game 0", header(Cat({ExpGolomb(2, 0), seed1, ExpGolomb(0, 2)})), false, "game 0"},
        {"a game past the limit", header(Cat({ExpGolomb(2, 0), seed1, ExpGolomb(2'000'000, 2)})), false,
         "a game number of 2000000 (at most 1000000)"},
        {"negative points", header(Cat({ExpGolomb(2, 0), seed1, ExpGolomb(1, 2), ZigZagged(-2)})), false,
         "claims -2 points"},
        {"a seed's high half marked but zero",
         header(Cat({ExpGolomb(2, 0), "1", Binary(1, 32), Binary(0, 32)})), false,
         "its seed's high half is zero"},
        {"a number of 41 zeros", header(Cat({ExpGolomb(2, 0), seed1, std::string(41, '0'), "1"})), false,
         "too large a number"},
        {"four billion frames", Bytes::Header().Steps(4'000'000'000ull).Sealed(), false,
         "a run of frames of 4000000000 (at most 4000000)"},
        {"frames adding up past the limit",
         Bytes::Header()
             .Bits(Cat({ExpGolomb(2, 1), ExpGolomb(3'000'000, 8), "1", ExpGolomb(0, 1),
                        ExpGolomb(3'000'000, 20), "1", ExpGolomb(0, 1)}))
             .Sealed(),
         false, "more than 4000000 frames"},
        {"a step that is not a number",
         Bytes::Header().RawStep(10, std::numeric_limits<float>::quiet_NaN()).Events(0).Sealed(), false,
         "steps a frame by"},
        {"a step of two hours", Bytes::Header().RawStep(10, 7200.5f).Events(0).Sealed(), false,
         "steps a frame by 7200.500000 s (0 to 1/3 s allowed)"},
        {"a step over the longest frame", Bytes::Header().RawStep(10, 0.5f).Events(0).Sealed(), false,
         "steps a frame by 0.500000 s (0 to 1/3 s allowed)"},
        {"a grid step of two hours",
         Bytes::Header()
             .Bits(Cat({ExpGolomb(1, 1), ExpGolomb(10, 8), "1", ExpGolomb(2 * 7200 * 960 * 2, 1)}))
             .Events(0)
             .Sealed(),
         false, "steps a frame by 110592128 ticks of 1/7680 s (0 to 2560 allowed)"},
        {"a grid step below zero",
         Bytes::Header()
             .Bits(Cat({ExpGolomb(1, 1), ExpGolomb(10, 8), "0", ExpGolomb(2 * 129 - 1, 2)}))
             .Events(0)
             .Sealed(),
         false, "steps a frame by -1 ticks"},
        {"a negative step", Bytes::Header().RawStep(10, -0.5f).Events(0).Sealed(), false, "steps a frame by"},
        {"a million events", Bytes::Header().Steps(10).Events(1'000'000).Sealed(), false,
         "a number of input events of 1000000 (at most 100000)"},
        {"more events than bytes", Bytes::Header().Steps(10).Events(50'000).Sealed(), false,
         "ends inside an input event"},
        {"an event after the last frame", Bytes::Header().Steps(10).Events(1).Bits(ExpGolomb(11, 3)).Sealed(),
         false, "input event 1 comes at frame 10, after the replay's last frame (10 frames)"},
        {"an unknown kind", Bytes::Header().Steps(10).Events(1).Bits(OtherEvent(0, "111")).Sealed(), false,
         "input event 1 is of an unknown kind (7)"},
        {"a finger event written the long way",
         Bytes::Header().Steps(10).Events(1).Bits(OtherEvent(0, "000")).Sealed(), false,
         "input event 1 is a finger event written the long way"},
        {"an overlong name", Bytes::Header().Steps(10).Events(1).Bits(PressNamed(65, name65)).Sealed(), false,
         "a control or key of 65 bytes (event 1)"},
        {"an empty name", Bytes::Header().Steps(10).Events(1).Bits(PressNamed(0, "")).Sealed(), false,
         "a control or key of 0 bytes (event 1)"},
        {"a name with a control character",
         Bytes::Header().Steps(10).Events(1).Bits(PressNamed(2, "a\n")).Sealed(), false,
         "not printable (event 1)"},
        {"a name cut short", Bytes::Header().Steps(10).Events(1).Bits(PressNamed(30, "abc")).Sealed(), false,
         "ends inside a name"},
        {"a gap of 41 zeros",
         Bytes::Header().Steps(10).Events(1).Bits(Cat({std::string(41, '0'), "1"})).Sealed(), false,
         "too large a number"},
        {"stray bits after the last event",
         Bytes::Header().Steps(10).Events(1).Bits(Cat({ExpGolomb(1, 3), "111"})).Sealed(), false,
         "stray bits follow its last event"},
        {"bytes after the last event", Bytes::Header().Steps(10).Events(0).Sealed(std::string(1, '\0')),
         false, "bytes follow its last event"},
    };
}

TEST(ReplayCodec, DamagedHostileAndOtherVersionReplaysAreRefusedWithTheirReason) {
    for (const Refusal& c : Refusals()) {
        // Fresh for each row, so a message left by the row before can't satisfy this one.
        ReplayDecodeError error;
        auto replay = c.asLink ? ReplayCodec::FromLink(c.input, error) : ReplayCodec::Decode(c.input, error);
        EXPECT_FALSE(replay) << c.what;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.what << ": " << error.message;
    }
}

TEST(ReplayCodec, AReplayOfOtherContentIsRefusedWithBothFingerprints) {
    const Replay r = Sample();
    ReplayDecodeError error;
    EXPECT_TRUE(ReplayCodec::CheckContent(r, 0xC0FFEE42u, error));
    // A replay of other content decodes normally and is turned away only by this separate call.
    // The small value also shows that fingerprints are printed with leading zeros, as eight
    // digits.
    EXPECT_FALSE(ReplayCodec::CheckContent(r, 0x00000001u, error));
    EXPECT_NE(
        error.message.find("other game content (fingerprint c0ffee42; this game's content is 00000001)"),
        std::string::npos)
        << error.message;
}

}  // namespace
}  // namespace tumbler
