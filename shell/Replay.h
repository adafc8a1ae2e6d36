#pragma once
// One recorded game, enough to play it again exactly in a fresh world: the simulation's version,
// the game's seed, its start state, the step of every frame and every input event by frame, from
// the frame the game started in to its end. A game starts from its seed and from the same state
// whatever was played before it (play draws from its own stream, reseeded by the game; the tower's
// turn, the fixed steps' phase and the zone's colours start again), so a replay needs nothing of the
// games before it, and its size follows its own game's length.
//
// The encoded form is small and versioned: a format byte, the content's fingerprint, the rest packed
// in bits (Exp-Golomb codes, the events as gaps in frames), and a checksum at the end; as a link it is
// base64url after "#replay=". A replay is outside input: Decode checks every limit and says plainly what is
// wrong.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tumbler {

struct ReplayEvent {
    enum class Kind : std::uint8_t {
        FingerDown,        // the pointer went down clear of every control
        FingerUp,          // the pointer went up
        Press,             // a named control was pressed directly, before the frame (the runner's scripts)
        PointerOnControl,  // the pointer went down over the named control (a click when it goes up)
        Key,               // a key went down, by its keyboard name
    };
    // Applied before the world steps the frame of this index (0: before the first frame).
    std::uint32_t frame = 0;
    Kind kind = Kind::FingerDown;
    std::string name;  // the control or the key; empty for the finger

    bool operator==(const ReplayEvent&) const = default;
};

// A stretch of frames stepped by one delta; a run at a fixed step is a single stretch.
struct ReplayStepRun {
    std::uint32_t frames = 0;
    float step = 0.0f;

    bool operator==(const ReplayStepRun&) const = default;
};

struct Replay {
    // The encoding's format.
    static constexpr std::uint8_t kVersion = 3;
    // What the recorded input makes of a game: raised by every change that would play a recorded game
    // differently (the game's rules, its tuning, the order of its random draws), so that an old
    // replay is refused by name instead of playing to another score.
    static constexpr std::uint32_t kSimulationVersion = 2;
    // Limits on what a replay may claim, so that a hostile one can neither exhaust memory nor keep a
    // player waiting for hours: some 18 hours of play at 60 frames a second.
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    static constexpr std::uint32_t kMaxFrames = 4'000'000;
    static constexpr std::uint32_t kMaxEvents = 100'000;
    static constexpr std::uint32_t kMaxGame = 1'000'000;
    static constexpr std::size_t kMaxNameBytes = 64;
    // A frame's step as the world uses it: a host's longer frame is clamped to the world's longest
    // step before it is recorded (a page that stalled for an hour recorded a third of a second).
    static constexpr float kMaxStepSeconds = 1.0f / 3.0f;

    std::uint32_t contentFingerprint = 0;
    std::uint32_t simulation = kSimulationVersion;
    // The seed the game started from.
    std::uint64_t gameSeed = 1;
    // Which game of its run this was: 1 for the first. Only told; playing needs none of the others.
    std::uint32_t game = 1;
    // The start state: the finger was already down when the game started (held over from the game
    // before), without the press that a FingerDown event would make.
    bool startsHeld = false;
    // A daily tower's game names its day (days since 1970-01-01, UTC); its seed is that day's.
    bool daily = false;
    std::int32_t day = 0;
    // The points that game ended with when it was recorded; playback shows what it replays.
    std::int32_t points = 0;
    std::vector<ReplayStepRun> steps;  // their frames add up to the game's
    std::vector<ReplayEvent> events;   // in frame order

    // Control and key names: 1 to kMaxNameBytes printable ASCII characters.
    static bool IsNameAllowed(std::string_view name);

    std::uint32_t Frames() const;
    // The step of every frame when there is one, else 0.
    float FixedStep() const;
    bool operator==(const Replay&) const = default;
};

// The checked decoding of a replay, or why there is none.
struct ReplayDecodeError {
    std::string message;
};

class ReplayCodec {
public:
    static std::string Encode(const Replay& replay);
    static std::optional<Replay> Decode(std::string_view bytes, ReplayDecodeError& error);

    // "<page>#replay=<base64url>"; page is the web build's address.
    static std::string ToLink(const Replay& replay, std::string_view page);
    // A whole link, its fragment, "replay=..." or the bare base64url text; whitespace around it and a
    // line break inside it (a link wrapped in a mail) are ignored.
    static std::optional<Replay> FromLink(std::string_view link, ReplayDecodeError& error);
    // A replay file's bytes: the encoded form, or a link saved as text.
    static std::optional<Replay> FromFileBytes(std::string_view bytes, ReplayDecodeError& error);

    // Refuses a replay made with other content than the game's (fingerprint of what it loaded).
    static bool CheckContent(const Replay& replay, std::uint32_t contentFingerprint,
                             ReplayDecodeError& error);

    static std::string Base64UrlEncode(std::string_view bytes);
    static bool Base64UrlDecode(std::string_view text, std::string& out, ReplayDecodeError& error);
};

// A float's bits and back, exactly (emscripten's library has no std::bit_cast).
std::uint32_t FloatBits(float f);
float BitsFloat(std::uint32_t bits);

// 32-bit FNV-1a, chained through h: the content's fingerprint and a replay's checksum.
constexpr std::uint32_t kFnvOffset = 2166136261u;
std::uint32_t Fnv1a32(std::string_view bytes, std::uint32_t h = kFnvOffset);

// Where a link points when the host has no page of its own (the desktop, the runner).
constexpr std::string_view kDefaultReplayPage = "https://example.org/tumbler/";

}  // namespace tumbler
