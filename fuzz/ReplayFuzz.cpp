// Hands any bytes to the replay decoder, as the encoded form, as a link and as a file. It either
// gives a replay within every limit (frames, events in frame order before the last frame, printable
// names, steps from 0 to an hour) that encodes again to no more bytes and decodes back the same, or
// refuses with a reason.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "shell/Replay.h"

namespace {

using namespace tumbler;
using fuzz::Check;

void CheckDecoded(const std::optional<Replay>& replay, const ReplayDecodeError& error) {
    if (!replay) {
        Check(!error.message.empty());
        return;
    }
    const std::uint32_t frames = replay->Frames();
    Check(frames <= Replay::kMaxFrames);
    Check(replay->events.size() <= Replay::kMaxEvents);
    Check(replay->game >= 1 && replay->game <= Replay::kMaxGame);
    Check(replay->points >= 0);
    for (const ReplayStepRun& run : replay->steps)
        Check(std::isfinite(run.step) && run.step >= 0.0f && run.step <= Replay::kMaxStepSeconds);
    std::uint32_t previous = 0;
    for (const ReplayEvent& e : replay->events) {
        Check(e.frame >= previous && e.frame < frames);
        previous = e.frame;
        const bool named = e.kind == ReplayEvent::Kind::Press ||
                           e.kind == ReplayEvent::Kind::PointerOnControl || e.kind == ReplayEvent::Kind::Key;
        Check(named ? Replay::IsNameAllowed(e.name) : e.name.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    ReplayDecodeError error;
    const auto replay = ReplayCodec::Decode(bytes, error);
    CheckDecoded(replay, error);
    if (replay) {
        const std::string again = ReplayCodec::Encode(*replay);
        Check(again.size() <= bytes.size());
        ReplayDecodeError againError;
        const auto back = ReplayCodec::Decode(again, againError);
        Check(back.has_value() && *back == *replay);
        const auto fromLink =
            ReplayCodec::FromLink(ReplayCodec::ToLink(*replay, kDefaultReplayPage), againError);
        Check(fromLink.has_value() && *fromLink == *replay);
    }

    ReplayDecodeError linkError;
    CheckDecoded(ReplayCodec::FromLink(bytes, linkError), linkError);
    ReplayDecodeError fileError;
    CheckDecoded(ReplayCodec::FromFileBytes(bytes, fileError), fileError);
    return 0;
}
