/*
 * Sounds and patterns are first laid out on a timeline of fixed length, and nothing is mixed until
 * `Render`. Placing a sound stores a pointer into the caller's samples, not a copy, so they must
 * stay alive and unmoved until rendering is over. Kick positions are kept apart from the segments
 * and serve only to lower the ducked bus. `Render` walks the timeline once in blocks, sums the two
 * buses, applies the gain left by the latest kicks and clips the result.
 */
#include "scene/sound/music/Song.h"

#include <algorithm>
#include <cstdint>

#include "scene/sound/SynthMath.h"

namespace tumbler::synth {

namespace {
// Samples mixed at a time. The kick and segment positions carry over from block to block, so the
// size does not affect the sound.
constexpr std::size_t kBlock = 8192;
}  // namespace

// The length is the sample where bar number `bars` would begin, so that bar already lies past the
// end.
Song::Song(const Grid& grid, int bars, bool loops)
    : grid_(grid), loops_(loops), length_(grid.BarToSample(bars)) {}

// A sound that runs over the end is cut there, or in a loop goes on from sample 0. In a loop of
// 100 samples, 30 samples placed at 90 become one segment of 10 at 90 and one of 20 at 0. A sound
// longer than the loop goes round as often as it needs, overlapping itself.
void Song::AddSegments(std::span<const float> sound, std::size_t at, Bus bus, float gain) {
    std::size_t done = 0;
    while (done < sound.size() && at < length_) {
        const std::size_t count = std::min(sound.size() - done, length_ - at);
        segments_.push_back({sound.data() + done, at, count, bus, gain});
        done += count;
        if (!loops_)
            break;
        at = 0;
    }
}

void Song::Place(const Pattern& pattern, int bar, Bus bus, float gain) {
    const std::size_t at = grid_.BarToSample(bar);
    for (const Pattern::Hit& hit : pattern.Hits()) {
        AddSegments(hit.sound, at + grid_.StepToSample(hit.step), bus, gain * hit.gain);
    }
    // These positions add no sound of their own; a kick that is to be heard must also be among the
    // hits.
    for (double step : pattern.kicks) {
        std::size_t kick = at + grid_.StepToSample(step);
        if (loops_)
            kick %= length_;
        if (kick < length_)
            kicks_.push_back(kick);
    }
}

void Song::PlaceSound(std::span<const float> sound, int bar, double step, Bus bus, float gain) {
    AddSegments(sound, grid_.BarToSample(bar) + grid_.StepToSample(step), bus, gain);
}

std::vector<float> Song::Render(const Mix& mix) const {
    const float rate = grid_.Rate();
    // Patterns may be placed in any order and may overlap, while the sweep below needs rising
    // positions. A kick left in twice would fill both `last` and `previous` and push out the real
    // previous one.
    std::vector<std::int64_t> kicks(kicks_.begin(), kicks_.end());
    std::sort(kicks.begin(), kicks.end());
    kicks.erase(std::unique(kicks.begin(), kicks.end()), kicks.end());

    // The gain one kick leaves on the ducked bus, by samples since the kick: pulled down over a few
    // milliseconds, so that the duck itself never clicks, then let go exponentially.
    const std::size_t attack = static_cast<std::size_t>(0.004f * rate);
    // At 44100 samples per second the attack takes 176 samples. With a depth of 0.5 the gain falls
    // in even steps to 0.5 at entry 175; entry 176 is still 0.5, since `pull` starts at 1, and the
    // release follows without a jump.
    std::vector<float> duck(attack + static_cast<std::size_t>(8.0f * mix.duckRelease * rate));
    const float release = DecayFactor(mix.duckRelease, rate);
    float pull = 1.0f;
    for (std::size_t u = 0; u < duck.size(); ++u) {
        if (u < attack) {
            duck[u] = 1.0f - mix.duckDepth * static_cast<float>(u + 1) / static_cast<float>(attack);
        } else {
            duck[u] = 1.0f - mix.duckDepth * pull;
            pull *= release;
        }
    }
    const auto duckLength = static_cast<std::int64_t>(duck.size());

    // Only the two latest kicks matter: an older one has always let go further than the previous one.
    // A loop starts with the kicks of its own end, one length back.
    const auto length = static_cast<std::int64_t>(length_);
    // One table length before the start counts as no kick at all: at sample 0 the distance is
    // already `duckLength`, which gives a gain of 1.
    std::int64_t last = -duckLength, previous = -duckLength;
    if (loops_ && !kicks.empty()) {
        // In a loop of 1000 samples with its last kick at 900, this gives -100, so sample 0 is 100
        // samples into that kick's release.
        last = kicks.back() - length;
        if (kicks.size() > 1)
            previous = kicks[kicks.size() - 2] - length;
    }
    std::size_t nextKick = 0;

    // Segments by start, so each block only looks at those that can reach it.
    std::vector<Segment> segments = segments_;
    std::sort(segments.begin(), segments.end(),
              [](const Segment& a, const Segment& b) { return a.at < b.at; });
    // Sorting by start says nothing about where segments end. The longest length gives a bound: a
    // segment starting at least that far before the block is over, and `first` can pass it for
    // good.
    std::size_t longest = 0;
    for (const Segment& seg : segments)
        longest = std::max(longest, seg.count);
    std::size_t first = 0;

    std::vector<float> out;
    out.reserve(length_);
    std::vector<float> ducked(kBlock), dry(kBlock), gains(kBlock);
    for (std::size_t start = 0; start < length_; start += kBlock) {
        const std::size_t count = std::min(kBlock, length_ - start);
        std::fill(ducked.begin(), ducked.end(), 0.0f);
        std::fill(dry.begin(), dry.end(), 0.0f);
        while (first < segments.size() && segments[first].at + longest <= start)
            ++first;
        for (std::size_t k = first; k < segments.size() && segments[k].at < start + count; ++k) {
            const Segment& seg = segments[k];
            const std::size_t from = std::max(start, seg.at);
            const std::size_t to = std::min(start + count, seg.at + seg.count);
            // A segment shorter than the longest may have ended before this block without having
            // been passed over.
            if (from >= to)
                continue;
            const float* in = seg.samples + (from - seg.at);
            float* dst = (seg.bus == Bus::Ducked ? ducked.data() : dry.data()) + (from - start);
            const float gain = seg.gain;
            for (std::size_t i = 0, n = to - from; i < n; ++i)
                dst[i] += in[i] * gain;
        }

        // The gains, run by run between kicks, each run read straight off the table.
        for (std::size_t i = 0; i < count;) {
            const auto t = static_cast<std::int64_t>(start + i);
            while (nextKick < kicks.size() && kicks[nextKick] <= t) {
                previous = last;
                last = kicks[nextKick++];
            }
            std::size_t end = count;
            // The next kick lies after `t`, so the subtraction cannot go below zero and `end`
            // stays above `i`, which keeps the loop moving.
            if (nextKick < kicks.size())
                end = std::min(end, static_cast<std::size_t>(kicks[nextKick]) - start);
            const std::int64_t since = t - last;
            const std::size_t run = end - i;
            // With a table of 1000 entries, 900 samples since the kick and a run of 300, 100 gains
            // come from the table and the other 200 are 1.
            const std::size_t fromTable =
                since < duckLength ? std::min(run, static_cast<std::size_t>(duckLength - since)) : 0;
            // Long after a kick `since` lies beyond the table, so the offset is added only when
            // there is something to read.
            const float* table = duck.data() + (fromTable > 0 ? since : 0);
            for (std::size_t k = 0; k < fromTable; ++k)
                gains[i + k] = table[k];
            for (std::size_t k = fromTable; k < run; ++k)
                gains[i + k] = 1.0f;
            // While this kick still eases in, the previous one may be pulling harder.
            const std::int64_t sincePrevious = t - previous;
            // Without the minimum, a kick arriving during the previous release would start near
            // full gain and make the bus jump up.
            for (std::size_t k = 0;
                 k < run && since + static_cast<std::int64_t>(k) < static_cast<std::int64_t>(attack); ++k) {
                const std::int64_t u = sincePrevious + static_cast<std::int64_t>(k);
                if (u < duckLength)
                    gains[i + k] = std::min(gains[i + k], duck[static_cast<std::size_t>(u)]);
            }
            i = end;
        }

        const float drive = mix.drive;
        const float ceiling = mix.ceiling;
        // `dry` doubles as the output buffer. Only the first `count` samples are appended, because
        // the last block may be short.
        for (std::size_t i = 0; i < count; ++i)
            dry[i] = ceiling * SoftClip(drive * (ducked[i] * gains[i] + dry[i]));
        out.insert(out.end(), dry.begin(), dry.begin() + static_cast<std::ptrdiff_t>(count));
    }
    return out;
}

}  // namespace tumbler::synth
