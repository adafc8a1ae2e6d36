#include "shell/Replay.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell/DailyTower.h"

namespace tumbler {

namespace {

// The names a replay meets most, one byte each; any other name is spelt out. Append only: the
// position is the code.
constexpr std::array<std::string_view, 17> kKnownNames{
    "ReviveButton",
    "ButtonPause",
    "ButtonPauseClose",
    "ButtonPauseRestart",
    "ButtonSound",
    "ButtonHaptics",
    "ButtonSettings",
    "ButtonSettingsClose",
    "ButtonSummaryRestart",
    "ButtonSummaryNextLevel",
    "SkipButton",
    "PrivacyButton",
    "StartGameButton",
    "P",
    "Space",
    "Escape",
    "ButtonShareReplay",
};

// Everything past the fingerprint is one stream of bits, most of it Exp-Golomb codes of order k (a
// number n as the bits of n + 2^k after as many zeros as those bits are longer than k + 1).
//
// The header: the simulation's version, the game's seed (32 bits, and a flag for the high half), the
// game's number, its points, the start state.
constexpr int kSimulationOrder = 0;
constexpr int kGameOrder = 2;
constexpr int kPointsOrder = 6;
constexpr int kStartOrder = 0;
// Steps: how many runs, then each run's frames and its step. A run's frames take a code of the order
// of the last run's length (a display that changes its step every frame pays two bits a run). The
// step is written as the change from the last step on the 1/7680 s grid that hosts step by (from 60
// Hz's 128 ticks for the first): a flag, then a change of whole 1/960 s (none, for the first run at 60
// Hz; a coarse host's change) as one code, or any other change as another, whose 0 says the step is
// off the grid and follows as a float.
constexpr int kRunCountOrder = 1;
constexpr std::uint32_t kFirstRunFrames = 128;
constexpr int kMaxRunOrder = 20;
constexpr int kCoarseOrder = 1;
constexpr int kFineOrder = 2;
constexpr double kTicksPerSecond = 7680.0;
constexpr std::int64_t kCoarseTicks = 8;
constexpr std::int64_t kFirstTicks = 128;
// Events: how many, then each as one code. The finger goes down and up far more often than anything
// else happens, so a finger event (down when the finger is up, up when it is down) is its gap in
// frames since the last event, plus one; a 0 is any other event, followed by its gap, three bits of
// kind and its name. Gaps come in bursts (a run of quick taps, then long holds), so the code's order
// follows the smaller of the last gap and the last one of the same kind (a hold or a wait): a quick
// tap after quick taps costs two or three bits.
constexpr int kEventCountOrder = 3;
constexpr int kOtherGapOrder = 4;
constexpr int kNameOrder = 2;
constexpr int kKindBits = 3;
constexpr std::uint64_t kFirstGapCode = 4;
constexpr int kMaxGapOrder = 16;
// The start state's flags.
constexpr std::uint64_t kStartsHeld = 1;
// A daily game: its day follows the start state. (2 stays free: the codec's tests use it for a flag
// of a later version.)
constexpr std::uint64_t kDaily = 4;
// Days since 1970: some twenty thousand now, fifteen bits past the code's order.
constexpr int kDayOrder = 14;
// The longest run of zeros an Exp-Golomb code may start with: enough for every count a replay holds.
constexpr int kMaxZeros = 40;

// The order of the next finger event's code, from the codes (gap + 1) of the last event and of the
// last one of the same kind.
int GapOrder(std::uint64_t lastCode, std::uint64_t lastOfKind) {
    return std::min(static_cast<int>(std::bit_width(std::min(lastCode, lastOfKind))), kMaxGapOrder);
}

// What the codes of the events so far leave for the next one, alike in the encoder and the decoder.
int RunOrder(std::uint32_t lastFrames) {
    return std::min(static_cast<int>(std::bit_width(lastFrames)), kMaxRunOrder);
}

struct GapContext {
    std::uint64_t last = kFirstGapCode;
    std::uint64_t hold = kFirstGapCode;  // the last gap while the finger was down
    std::uint64_t wait = kFirstGapCode;  // the last gap while it was up
    int Order(bool down) const { return GapOrder(last, down ? hold : wait); }
    void Saw(bool down, std::uint64_t code) {
        last = code;
        (down ? hold : wait) = code;
    }
};

// Appends bits to a byte string, most significant first. Up to seven bits wait in acc_, so nothing
// else may be appended to the string until Flush has run.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void Bits(std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i)
            Bit(((v >> i) & 1) != 0);
    }
    void ExpGolomb(std::uint64_t n, int k) {
        // Adding 2^k guarantees a leading one bit at place k or higher; the zeros in front tell
        // the reader how many bits beyond k + 1 follow. With k = 1, n = 5 gives m = 7, three bits
        // long, so one zero and then 111 are written: 0111.
        const std::uint64_t m = n + (std::uint64_t{1} << k);
        const int length = static_cast<int>(std::bit_width(m));
        Bits(0, length - 1 - k);
        Bits(m, length);
    }
    // The last byte's unused bits stay zero.
    void Flush() {
        // Pending bits move to the top of the byte: 101 becomes 10100000. On a byte boundary
        // nothing is added.
        if (used_ > 0)
            out_.push_back(static_cast<char>(acc_ << (8 - used_)));
        acc_ = 0;
        used_ = 0;
    }

private:
    void Bit(bool b) {
        acc_ = static_cast<std::uint8_t>((acc_ << 1) | (b ? 1 : 0));
        if (++used_ == 8) {
            out_.push_back(static_cast<char>(acc_));
            acc_ = 0;
            used_ = 0;
        }
    }
    std::string& out_;
    std::uint8_t acc_ = 0;
    int used_ = 0;
};

constexpr std::string_view kFragmentKey = "replay=";

// Folds the sign into the lowest bit, so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t ZigZag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t UnZigZag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// Lowest byte first whatever the host's byte order, so a replay reads the same on every platform.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutName(BitWriter& out, const std::string& name) {
    for (std::size_t i = 0; i < kKnownNames.size(); ++i) {
        if (kKnownNames[i] == name) {
            out.ExpGolomb(i, kNameOrder);
            return;
        }
    }
    // Codes from the table's size up carry a length: with 17 known names, an unlisted name of four
    // bytes is written as 21 and then its four bytes. Lengthening the table shifts these codes,
    // which changes the format.
    out.ExpGolomb(kKnownNames.size() + name.size(), kNameOrder);
    for (char c : name)
        out.Bits(static_cast<std::uint8_t>(c), 8);
}

// Reads what Encode wrote, refusing anything beyond the limits with the reason.
class Reader {
public:
    // Keeps a view and a reference, so both the bytes and the error must outlive the reader.
    Reader(std::string_view bytes, ReplayDecodeError& error) : bytes_(bytes), error_(error) {}

    bool Fail(std::string message) {
        if (error_.message.empty())
            error_.message = std::move(message);
        return false;
    }
    bool Ended() const { return pos_ == bytes_.size(); }
    std::size_t RemainingBits() const { return (bytes_.size() - pos_) * 8 + static_cast<std::size_t>(bit_); }

    bool U32(std::uint32_t& v, const char* what) {
        if (bytes_.size() - pos_ < 4)
            return Fail(std::string("the replay is damaged: it ends inside ") + what);
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_++])) << (8 * i);
        return true;
    }
    // The bits of the events, most significant first, after the bytes read so far.
    bool Bits(std::uint64_t& v, int n, const char* what) {
        v = 0;
        for (int i = 0; i < n; ++i) {
            if (bit_ == 0) {
                if (pos_ >= bytes_.size())
                    return Fail(std::string("the replay is damaged: it ends inside ") + what);
                byte_ = static_cast<std::uint8_t>(bytes_[pos_++]);
                bit_ = 8;
            }
            --bit_;
            v = (v << 1) | ((byte_ >> bit_) & 1);
        }
        return true;
    }
    bool ExpGolomb(std::uint64_t& n, int k, const char* what) {
        int zeros = 0;
        std::uint64_t b = 0;
        while (true) {
            if (!Bits(b, 1, what))
                return false;
            if (b != 0)
                break;
            if (++zeros > kMaxZeros)
                return Fail(std::string("the replay is damaged: ") + what + " is too large a number");
        }
        std::uint64_t rest = 0;
        if (!Bits(rest, zeros + k, what))
            return false;
        const std::uint64_t m = (std::uint64_t{1} << (zeros + k)) | rest;
        n = m - (std::uint64_t{1} << k);
        return true;
    }
    // What is left of the last byte must be zero.
    bool PaddingIsClear() const { return bit_ == 0 || (byte_ & ((1u << bit_) - 1)) == 0; }
    bool Name(std::string& name, std::size_t event) {
        std::uint64_t code = 0;
        if (!ExpGolomb(code, kNameOrder, "a name"))
            return false;
        if (code < kKnownNames.size()) {
            name = kKnownNames[static_cast<std::size_t>(code)];
            return true;
        }
        const std::uint64_t length = code - kKnownNames.size();
        const std::string where = " (event " + std::to_string(event + 1) + ")";
        if (length == 0 || length > Replay::kMaxNameBytes)
            return Fail("the replay names a control or key of " + std::to_string(length) + " bytes" + where +
                        "; names have 1 to " + std::to_string(Replay::kMaxNameBytes));
        if ((bytes_.size() - pos_) * 8 + static_cast<std::size_t>(bit_) < length * 8)
            return Fail("the replay is damaged: it ends inside a name" + where);
        name.clear();
        for (std::uint64_t i = 0; i < length; ++i) {
            std::uint64_t c = 0;
            Bits(c, 8, "a name");
            name.push_back(static_cast<char>(c));
        }
        if (!Replay::IsNameAllowed(name))
            return Fail("the replay names a control or key with a character that is not printable" + where);
        return true;
    }

private:
    std::string_view bytes_;
    ReplayDecodeError& error_;
    std::size_t pos_ = 0;
    std::uint8_t byte_ = 0;
    int bit_ = 0;  // the bits of byte_ not read yet
};

// Whole ticks of the grid that give back exactly this step.
bool OnGrid(float step, std::int64_t& ticks) {
    // Rounds to the nearest tick: 1/60 s gives 16. The range test is written as a negation so that
    // a NaN fails it too.
    const double t = std::floor(static_cast<double>(step) * kTicksPerSecond + 0.5);
    if (!(t >= 0.0 && t <= static_cast<double>(Replay::kMaxStepSeconds) * kTicksPerSecond))
        return false;
    // The way back must be the same arithmetic as in Decode, or playback would get a slightly
    // different float. A step of 0.01 s is 9.6 ticks, rounds to 10 and does not come back the
    // same, so it is stored whole. Negative zero fails here as well.
    if (FloatBits(static_cast<float>(t / kTicksPerSecond)) != FloatBits(step))
        return false;
    ticks = static_cast<std::int64_t>(t);
    return true;
}

bool ValidStep(float step) {
    return std::isfinite(step) && step >= 0.0f && step <= Replay::kMaxStepSeconds;
}

std::string Hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

int Base64UrlValue(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

std::uint32_t FloatBits(float f) {
    // Copying the bytes keeps every bit, so comparing the results tells 0 from -0 and lets a NaN
    // equal itself, which == on floats does not.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float BitsFloat(std::uint32_t bits) {
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Passing one call's result as h for the next hashes several pieces as if they were joined. The
// multiplication wraps at 32 bits by design of the hash.
std::uint32_t Fnv1a32(std::string_view bytes, std::uint32_t h) {
    for (char c : bytes) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

bool Replay::IsNameAllowed(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes)
        return false;
    for (char c : name) {
        // Bytes above 127 are refused whether char is signed or not: they compare either below the
        // space or above the tilde.
        if (c < ' ' || c > '~')
            return false;
    }
    return true;
}

std::uint32_t Replay::Frames() const {
    // Summed in 64 bits and capped at the largest 32-bit value, so that a long total cannot wrap
    // to a small one.
    std::uint64_t n = 0;
    for (const ReplayStepRun& run : steps)
        n += run.frames;
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n);
}

// 0 stands for no steps, for steps that differ, and for a replay whose steps are all 0; callers
// cannot tell these apart.
float Replay::FixedStep() const {
    if (steps.empty())
        return 0.0f;
    for (const ReplayStepRun& run : steps) {
        if (FloatBits(run.step) != FloatBits(steps.front().step))
            return 0.0f;
    }
    return steps.front().step;
}

std::string ReplayCodec::Encode(const Replay& replay) {
    std::string out;
    out.reserve(32 + replay.steps.size() * 4 + replay.events.size() * 2);
    out.push_back(static_cast<char>(Replay::kVersion));
    PutU32(out, replay.contentFingerprint);
    BitWriter bits(out);
    bits.ExpGolomb(replay.simulation, kSimulationOrder);
    const bool wideSeed = (replay.gameSeed >> 32) != 0;
    bits.Bits(wideSeed ? 1 : 0, 1);
    bits.Bits(replay.gameSeed & 0xFFFFFFFFu, 32);
    if (wideSeed)
        bits.Bits(replay.gameSeed >> 32, 32);
    bits.ExpGolomb(replay.game, kGameOrder);
    bits.ExpGolomb(ZigZag(replay.points), kPointsOrder);
    bits.ExpGolomb((replay.startsHeld ? kStartsHeld : 0) | (replay.daily ? kDaily : 0), kStartOrder);
    if (replay.daily)
        bits.ExpGolomb(static_cast<std::uint32_t>(replay.day), kDayOrder);

    bits.ExpGolomb(replay.steps.size(), kRunCountOrder);
    std::int64_t previousTicks = kFirstTicks;
    std::uint32_t lastFrames = kFirstRunFrames;
    for (const ReplayStepRun& run : replay.steps) {
        bits.ExpGolomb(run.frames, RunOrder(lastFrames));
        lastFrames = run.frames;
        std::int64_t ticks = 0;
        const bool onGrid = OnGrid(run.step, ticks);
        const std::int64_t change = ticks - previousTicks;
        if (onGrid && change % kCoarseTicks == 0) {
            bits.Bits(1, 1);
            bits.ExpGolomb(ZigZag(change / kCoarseTicks), kCoarseOrder);
        } else {
            bits.Bits(0, 1);
            bits.ExpGolomb(onGrid ? ZigZag(change) : 0, kFineOrder);
        }
        if (onGrid)
            previousTicks = ticks;
        else
            bits.Bits(FloatBits(run.step), 32);
    }

    bits.ExpGolomb(replay.events.size(), kEventCountOrder);
    std::uint32_t frame = 0;
    bool down = false;
    GapContext context;
    for (const ReplayEvent& e : replay.events) {
        const std::uint64_t gap = e.frame >= frame ? e.frame - frame : 0;
        frame = e.frame;
        const bool toggle = (e.kind == ReplayEvent::Kind::FingerDown && !down) ||
                            (e.kind == ReplayEvent::Kind::FingerUp && down);
        const int order = context.Order(down);
        if (toggle) {
            bits.ExpGolomb(gap + 1, order);
            context.Saw(down, gap + 1);
        } else {
            bits.ExpGolomb(0, order);
            bits.ExpGolomb(gap, kOtherGapOrder);
            bits.Bits(static_cast<std::uint64_t>(e.kind), kKindBits);
            if (e.kind != ReplayEvent::Kind::FingerDown && e.kind != ReplayEvent::Kind::FingerUp)
                PutName(bits, e.name);
        }
        if (e.kind == ReplayEvent::Kind::FingerDown || e.kind == ReplayEvent::Kind::PointerOnControl)
            down = true;
        if (e.kind == ReplayEvent::Kind::FingerUp)
            down = false;
    }
    bits.Flush();
    PutU32(out, Fnv1a32(out));
    return out;
}

std::optional<Replay> ReplayCodec::Decode(std::string_view bytes, ReplayDecodeError& error) {
    error.message.clear();
    if (bytes.empty()) {
        error.message = "the replay is empty";
        return std::nullopt;
    }
    if (bytes.size() > Replay::kMaxBytes) {
        error.message = "the replay is too long (" + std::to_string(bytes.size()) + " bytes; at most " +
                        std::to_string(Replay::kMaxBytes) + ")";
        return std::nullopt;
    }
    // The checksum decides between a damaged replay and one of another format, since either may
    // show a version byte this game does not know.
    bool sound = false;
    if (bytes.size() >= 5) {
        std::uint32_t stored = 0;
        for (int i = 0; i < 4; ++i)
            stored |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[bytes.size() - 4 + i]))
                      << (8 * i);
        sound = stored == Fnv1a32(bytes.substr(0, bytes.size() - 4));
    }
    const auto version = static_cast<std::uint8_t>(bytes[0]);
    if (version != Replay::kVersion) {
        error.message = sound ? "the replay was made by another version of the game (replay format " +
                                    std::to_string(version) + "; this game plays format " +
                                    std::to_string(Replay::kVersion) + ")"
                              : "this is not a replay of this game, or it is damaged (format byte " +
                                    std::to_string(version) + ")";
        return std::nullopt;
    }
    if (!sound) {
        error.message = "the replay is damaged (its checksum does not match; was the link cut short?)";
        return std::nullopt;
    }

    // Past the version byte, short of the checksum.
    Reader r(bytes.substr(1, bytes.size() - 5), error);
    Replay replay;
    std::uint64_t v = 0;
    if (!r.U32(replay.contentFingerprint, "the content fingerprint") ||
        !r.ExpGolomb(v, kSimulationOrder, "the simulation's version"))
        return std::nullopt;
    if (v != Replay::kSimulationVersion) {
        r.Fail("the replay was made by another version of the game's simulation (version " +
               std::to_string(v) + "; this game plays version " + std::to_string(Replay::kSimulationVersion) +
               "), so it would not play the same");
        return std::nullopt;
    }
    replay.simulation = static_cast<std::uint32_t>(v);
    std::uint64_t wideSeed = 0;
    if (!r.Bits(wideSeed, 1, "the game's seed") || !r.Bits(replay.gameSeed, 32, "the game's seed"))
        return std::nullopt;
    if (wideSeed != 0) {
        if (!r.Bits(v, 32, "the game's seed"))
            return std::nullopt;
        if (v == 0) {
            r.Fail("the replay is damaged: its seed's high half is zero but marked as there");
            return std::nullopt;
        }
        replay.gameSeed |= v << 32;
    }
    if (!r.ExpGolomb(v, kGameOrder, "a game number"))
        return std::nullopt;
    if (v == 0) {
        r.Fail("the replay claims game 0 (games count from 1)");
        return std::nullopt;
    }
    if (v > Replay::kMaxGame) {
        r.Fail("the replay claims a game number of " + std::to_string(v) + " (at most " +
               std::to_string(Replay::kMaxGame) + ")");
        return std::nullopt;
    }
    replay.game = static_cast<std::uint32_t>(v);
    if (!r.ExpGolomb(v, kPointsOrder, "the points"))
        return std::nullopt;
    const std::int64_t points = UnZigZag(v);
    if (points < 0 || points > 0x7FFFFFFF) {
        r.Fail("the replay claims " + std::to_string(points) + " points");
        return std::nullopt;
    }
    replay.points = static_cast<std::int32_t>(points);
    if (!r.ExpGolomb(v, kStartOrder, "the start state"))
        return std::nullopt;
    if ((v & ~(kStartsHeld | kDaily)) != 0) {
        r.Fail("the replay's start state has flags this game does not know (" + std::to_string(v) + ")");
        return std::nullopt;
    }
    replay.startsHeld = (v & kStartsHeld) != 0;
    replay.daily = (v & kDaily) != 0;
    if (replay.daily) {
        if (!r.ExpGolomb(v, kDayOrder, "a daily game's day"))
            return std::nullopt;
        if (v > static_cast<std::uint64_t>(DailyTower::kLastDay)) {
            r.Fail("the replay claims a daily game's day of " + std::to_string(v) + " (at most " +
                   std::to_string(DailyTower::kLastDay) + ")");
            return std::nullopt;
        }
        replay.day = static_cast<std::int32_t>(v);
        if (replay.gameSeed != DailyTower::GameSeed(replay.day)) {
            r.Fail("the replay claims the daily tower of " + DailyTower::DayText(replay.day) +
                   " but plays another game seed (" + std::to_string(replay.gameSeed) + ")");
            return std::nullopt;
        }
    }

    if (!r.ExpGolomb(v, kRunCountOrder, "a number of frame steps"))
        return std::nullopt;
    if (v > Replay::kMaxFrames) {
        r.Fail("the replay claims a number of frame steps of " + std::to_string(v) + " (at most " +
               std::to_string(Replay::kMaxFrames) + ")");
        return std::nullopt;
    }
    const std::uint64_t runs = v;
    // Every run takes ten bits at least: what a claimed count may reserve.
    replay.steps.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(runs, r.RemainingBits() / 10)));
    std::uint64_t frames = 0;
    std::int64_t ticks = kFirstTicks;
    std::uint32_t lastFrames = kFirstRunFrames;
    for (std::uint64_t i = 0; i < runs; ++i) {
        ReplayStepRun run;
        if (!r.ExpGolomb(v, RunOrder(lastFrames), "a run of frames"))
            return std::nullopt;
        if (v > Replay::kMaxFrames) {
            r.Fail("the replay claims a run of frames of " + std::to_string(v) + " (at most " +
                   std::to_string(Replay::kMaxFrames) + ")");
            return std::nullopt;
        }
        run.frames = static_cast<std::uint32_t>(v);
        lastFrames = run.frames;
        frames += v;
        if (frames > Replay::kMaxFrames) {
            r.Fail("the replay claims more than " + std::to_string(Replay::kMaxFrames) + " frames");
            return std::nullopt;
        }
        std::uint64_t coarse = 0;
        if (!r.Bits(coarse, 1, "a frame step") ||
            !r.ExpGolomb(v, coarse != 0 ? kCoarseOrder : kFineOrder, "a frame step"))
            return std::nullopt;
        if (coarse != 0 || v != 0) {
            // Far past any step: the sum below cannot overflow.
            if (v > (std::uint64_t{1} << 40)) {
                r.Fail("the replay is damaged: a frame step changes by too large a number");
                return std::nullopt;
            }
            ticks += coarse != 0 ? UnZigZag(v) * kCoarseTicks : UnZigZag(v);
            const auto most = static_cast<std::int64_t>(Replay::kMaxStepSeconds * kTicksPerSecond);
            if (ticks < 0 || ticks > most) {
                r.Fail("the replay steps a frame by " + std::to_string(ticks) + " ticks of 1/" +
                       std::to_string(static_cast<int>(kTicksPerSecond)) + " s (0 to " +
                       std::to_string(most) + " allowed)");
                return std::nullopt;
            }
            run.step = static_cast<float>(static_cast<double>(ticks) / kTicksPerSecond);
        } else {
            std::uint64_t raw = 0;
            if (!r.Bits(raw, 32, "a frame step"))
                return std::nullopt;
            run.step = BitsFloat(static_cast<std::uint32_t>(raw));
        }
        if (!ValidStep(run.step)) {
            r.Fail("the replay steps a frame by " + std::to_string(run.step) + " s (0 to 1/3 s allowed)");
            return std::nullopt;
        }
        replay.steps.push_back(run);
    }

    if (!r.ExpGolomb(v, kEventCountOrder, "a number of input events"))
        return std::nullopt;
    if (v > Replay::kMaxEvents) {
        r.Fail("the replay claims a number of input events of " + std::to_string(v) + " (at most " +
               std::to_string(Replay::kMaxEvents) + ")");
        return std::nullopt;
    }
    const std::uint64_t count = v;
    // Every event takes two bits at least.
    replay.events.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, r.RemainingBits() / 2)));
    std::uint64_t frame = 0;
    bool down = false;
    GapContext context;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t code = 0;
        if (!r.ExpGolomb(code, context.Order(down), "an input event"))
            return std::nullopt;
        ReplayEvent e;
        std::uint64_t gap = code - 1;
        if (code == 0 && !r.ExpGolomb(gap, kOtherGapOrder, "an input event"))
            return std::nullopt;
        frame += gap;
        if (frame >= frames) {
            r.Fail("input event " + std::to_string(i + 1) + " comes at frame " + std::to_string(frame) +
                   ", after the replay's last frame (" + std::to_string(frames) + " frames)");
            return std::nullopt;
        }
        e.frame = static_cast<std::uint32_t>(frame);
        if (code != 0) {
            e.kind = down ? ReplayEvent::Kind::FingerUp : ReplayEvent::Kind::FingerDown;
            context.Saw(down, code);
        } else {
            std::uint64_t kind = 0;
            if (!r.Bits(kind, kKindBits, "an input event"))
                return std::nullopt;
            if (kind > static_cast<std::uint64_t>(ReplayEvent::Kind::Key)) {
                r.Fail("input event " + std::to_string(i + 1) + " is of an unknown kind (" +
                       std::to_string(kind) + ")");
                return std::nullopt;
            }
            e.kind = static_cast<ReplayEvent::Kind>(kind);
            // A finger event that a gap alone would have said is written only that way: one
            // replay, one encoding.
            if ((e.kind == ReplayEvent::Kind::FingerDown && !down) ||
                (e.kind == ReplayEvent::Kind::FingerUp && down)) {
                r.Fail("the replay is damaged: input event " + std::to_string(i + 1) +
                       " is a finger event written the long way");
                return std::nullopt;
            }
            if (e.kind != ReplayEvent::Kind::FingerDown && e.kind != ReplayEvent::Kind::FingerUp &&
                !r.Name(e.name, static_cast<std::size_t>(i)))
                return std::nullopt;
        }
        if (e.kind == ReplayEvent::Kind::FingerDown || e.kind == ReplayEvent::Kind::PointerOnControl)
            down = true;
        if (e.kind == ReplayEvent::Kind::FingerUp)
            down = false;
        replay.events.push_back(std::move(e));
    }
    if (!r.PaddingIsClear()) {
        r.Fail("the replay is damaged: stray bits follow its last event");
        return std::nullopt;
    }
    if (!r.Ended()) {
        r.Fail("the replay is damaged: bytes follow its last event");
        return std::nullopt;
    }
    return replay;
}

bool ReplayCodec::CheckContent(const Replay& replay, std::uint32_t contentFingerprint,
                               ReplayDecodeError& error) {
    if (replay.contentFingerprint == contentFingerprint)
        return true;
    error.message = "the replay was made with other game content (fingerprint " +
                    Hex(replay.contentFingerprint) + "; this game's content is " + Hex(contentFingerprint) +
                    "), so it would not play the same";
    return false;
}

std::string ReplayCodec::Base64UrlEncode(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // Four characters for every three bytes, rounded up and without "=" padding: four bytes are 32
    // bits and need (16 + 2) / 3 = 6 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : bytes) {
        // Old bits fall off the top of acc; that does no harm, since at most 13 of its low bits
        // are still in use.
        acc = (acc << 8) | static_cast<std::uint8_t>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(acc >> bits) & 63]);
        }
    }
    // The two or four bits left over are filled up with zeros. A single byte FF gives 63 and then
    // 48, the text "_w".
    if (bits > 0)
        out.push_back(kAlphabet[(acc << (6 - bits)) & 63]);
    return out;
}

bool ReplayCodec::Base64UrlDecode(std::string_view text, std::string& out, ReplayDecodeError& error) {
    out.clear();
    if (text.size() > (Replay::kMaxBytes * 4 + 2) / 3) {
        error.message = "the replay link is too long (" + std::to_string(text.size()) +
                        " characters; at most " + std::to_string((Replay::kMaxBytes * 4 + 2) / 3) + ")";
        return false;
    }
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int value = Base64UrlValue(text[i]);
        if (value < 0) {
            error.message = "the replay link has a character that does not belong in it ('" +
                            std::string(1, text[i]) + "' at position " + std::to_string(i + 1) + ")";
            return false;
        }
        acc = (acc << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // Six bits can never finish a byte: a link cut in the wrong place.
    if (bits >= 6) {
        error.message = "the replay is damaged (the link was cut short)";
        return false;
    }
    return true;
}

std::string ReplayCodec::ToLink(const Replay& replay, std::string_view page) {
    std::string link(page);
    // A fragment already on the page address is replaced, since a link can have only one.
    const std::size_t hash = link.find('#');
    if (hash != std::string::npos)
        link.resize(hash);
    link += '#';
    link += kFragmentKey;
    link += Base64UrlEncode(Encode(replay));
    return link;
}

std::optional<Replay> ReplayCodec::FromLink(std::string_view link, ReplayDecodeError& error) {
    error.message.clear();
    std::string_view text = link;
    // Text without the key is still taken as a bare code, unless "://" or "#" shows that it is a
    // link to something else.
    const std::size_t key = text.find(kFragmentKey);
    if (key != std::string_view::npos) {
        text.remove_prefix(key + kFragmentKey.size());
        // Another parameter of the fragment may follow.
        const std::size_t amp = text.find('&');
        if (amp != std::string_view::npos)
            text = text.substr(0, amp);
    } else if (link.find("://") != std::string_view::npos || link.find('#') != std::string_view::npos) {
        error.message = "the link holds no replay (no \"#replay=\" in it)";
        return std::nullopt;
    }
    std::string compact;
    compact.reserve(text.size());
    // White space can get into a link when it is wrapped or pasted, and the decoder below would
    // refuse it.
    for (char c : text) {
        if (!IsSpace(c))
            compact.push_back(c);
    }
    if (compact.empty()) {
        error.message = "the replay link is empty";
        return std::nullopt;
    }
    std::string bytes;
    if (!Base64UrlDecode(compact, bytes, error))
        return std::nullopt;
    return Decode(bytes, error);
}

std::optional<Replay> ReplayCodec::FromFileBytes(std::string_view bytes, ReplayDecodeError& error) {
    // The encoded form starts with its version byte, a control character that no saved link starts
    // with (past the white space an editor may leave).
    std::size_t first = 0;
    // The skipping serves only to look at the first real character. The bytes are passed on whole:
    // FromLink drops white space itself, and Decode needs the version at the very first byte.
    while (first < bytes.size() && IsSpace(bytes[first]))
        ++first;
    if (first < bytes.size() && static_cast<std::uint8_t>(bytes[first]) > ' ')
        return FromLink(bytes, error);
    return Decode(bytes, error);
}

}  // namespace tumbler
