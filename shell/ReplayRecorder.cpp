#include "shell/ReplayRecorder.h"

#include <algorithm>
#include <cstddef>

#include "platform/FrameClock.h"
#include "platform/InputState.h"

namespace tumbler {

namespace {
std::size_t VarintBytes(std::uint64_t v) {
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}
}  // namespace

// The header and the checksum, with the seed and the counts at their longest.
std::size_t ReplayRecorder::HeaderBytes() {
    return 1 + 4 + 5 + 10 + 5 + 5 + 1 + 5 + 5 + 4;
}

ReplayRecorder::ReplayRecorder(std::uint32_t contentFingerprint) {
    replay_.contentFingerprint = contentFingerprint;
    bytes_ = HeaderBytes();
    // Room for a long game up front, so that recording a frame does not allocate.
    replay_.events.reserve(8192);
    replay_.steps.reserve(1024);
}

// Past the size a replay may have, the recording is of no use: it stops, and keeps no more memory.
bool ReplayRecorder::Grow(std::size_t bytes) {
    bytes_ += bytes;
    if (bytes_ > Replay::kMaxBytes)
        full_ = true;
    return !full_;
}

void ReplayRecorder::Add(ReplayEvent::Kind kind, std::string_view name) {
    const std::uint32_t last = replay_.events.empty() ? 0 : replay_.events.back().frame;
    // The name at its longest, spelt out.
    if (!full_ && (!Grow(VarintBytes(static_cast<std::uint64_t>(frames_ - last) << 2) + 3 + name.size()) ||
                   replay_.events.size() >= Replay::kMaxEvents))
        full_ = true;
    // A game past the limits is not kept, but a game may start in this very frame: its input is kept
    // until the step (RecordStep lets it go).
    ReplayEvent& e = replay_.events.emplace_back();
    e.frame = frames_;
    e.kind = kind;
    e.name.assign(name);
}

void ReplayRecorder::CaptureInput(const InputState& input, std::string_view controlUnderPointer) {
    // The edges of one frame, replayed in an order that leaves the input state with exactly the same
    // flags: from up, a press and a release in one frame is down-up, and held again at the end is
    // down-up-down; from down the same with the roles swapped.
    const bool down = input.PointerWentDown();
    const bool up = input.PointerWentUp();
    auto press = [&] {
        if (controlUnderPointer.empty())
            Add(ReplayEvent::Kind::FingerDown);
        else
            Add(ReplayEvent::Kind::PointerOnControl, controlUnderPointer);
    };
    auto release = [&] { Add(ReplayEvent::Kind::FingerUp); };
    if (down || up) {
        if (!wasDown_) {
            press();
            if (up)
                release();
            if (up && input.PointerIsDown())
                press();
        } else {
            release();
            if (down)
                press();
            if (down && !input.PointerIsDown())
                release();
        }
    }
    wasDown_ = input.PointerIsDown();
    for (const std::string& key : input.KeysWentDown()) {
        if (Replay::IsNameAllowed(key))
            Add(ReplayEvent::Kind::Key, key);
    }
}

void ReplayRecorder::RecordPress(std::string_view name) {
    if (!Replay::IsNameAllowed(name))
        return;
    Add(ReplayEvent::Kind::Press, name);
}

void ReplayRecorder::StartGame(std::uint64_t gameSeed, std::uint32_t game, std::optional<std::int32_t> day) {
    replay_.gameSeed = gameSeed;
    replay_.game = game;
    replay_.daily = day.has_value();
    replay_.day = day.value_or(0);
    replay_.startsHeld = heldBeforeFrame_;
    replay_.steps.clear();
    frames_ = 0;
    full_ = false;
    started_ = true;
    bytes_ = HeaderBytes();
    // This frame's events open the game, at its frame 0; the size is counted again for them.
    std::vector<ReplayEvent>& events = replay_.events;
    const std::size_t begin = std::min(frameBegin_, events.size());
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(begin));
    frameBegin_ = 0;
    for (ReplayEvent& e : events) {
        e.frame = 0;
        Grow(VarintBytes(0) + 3 + e.name.size());
    }
}

void ReplayRecorder::RecordStep(float delta) {
    // Whatever happens to this frame, the next one's input starts here.
    frameBegin_ = replay_.events.size();
    heldBeforeFrame_ = wasDown_;
    if (full_) {
        // A game that is not kept keeps no memory either.
        replay_.events.clear();
        replay_.steps.clear();
        frameBegin_ = 0;
        return;
    }
    delta = FrameClock::ClampDelta(delta);
    if (frames_ >= Replay::kMaxFrames || bytes_ > Replay::kMaxBytes) {
        full_ = true;
        return;
    }
    ++frames_;
    if (!replay_.steps.empty() && FloatBits(replay_.steps.back().step) == FloatBits(delta)) {
        ++replay_.steps.back().frames;
        return;
    }
    // A new run costs its count and the change of the step at most.
    if (!Grow(10))
        return;
    replay_.steps.push_back({1, delta});
}

std::optional<Replay> ReplayRecorder::ReplayOf(std::int32_t points) const {
    if (!started_ || full_ || frames_ == 0 || replay_.game == 0 || replay_.game > Replay::kMaxGame)
        return std::nullopt;
    Replay r = replay_;
    r.points = points;
    return r;
}

}  // namespace tumbler
