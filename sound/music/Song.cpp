#include "sound/music/Song.h"

#include <algorithm>
#include <cstdint>

#include "sound/SynthMath.h"

namespace tumbler::synth {

Song::Song(const Grid& grid, int bars, bool loops)
    : grid_(grid), loops_(loops), length_(grid.BarToSample(bars)) {}

void Song::AddSegments(std::span<const float> sound, std::size_t at, Bus bus, float gain) {
    std::size_t done = 0;
    while (done < sound.size() && at < length_) {
        const std::size_t count = std::min(sound.size() - done, length_ - at);
        segments_.push_back({sound.data() + done, at, count, static_cast<int>(bus), gain});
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

Song::Mixer::Mixer(const Song& song, const Mix& mix)
    : song_(song),
      mix_(mix),
      kicks_(song.kicks_.begin(), song.kicks_.end()),
      segments_(song.segments_),
      ducked_(kBlock + kWarmUp),
      dry_(kBlock + kWarmUp),
      gains_(kBlock + kWarmUp),
      master_(kBlock + kWarmUp) {
    const float rate = song.grid_.Rate();
    std::sort(kicks_.begin(), kicks_.end());
    kicks_.erase(std::unique(kicks_.begin(), kicks_.end()), kicks_.end());

    // The gain one kick leaves on the ducked bus, by samples since the kick: pulled down over a few
    // milliseconds, so that the duck itself never clicks, then let go exponentially.
    attack_ = static_cast<std::size_t>(0.004f * rate);
    duck_.resize(attack_ + static_cast<std::size_t>(8.0f * mix.duckRelease * rate));
    const float release = DecayFactor(mix.duckRelease, rate);
    float pull = 1.0f;
    for (std::size_t u = 0; u < duck_.size(); ++u) {
        if (u < attack_) {
            duck_[u] = 1.0f - mix.duckDepth * static_cast<float>(u + 1) / static_cast<float>(attack_);
        } else {
            duck_[u] = 1.0f - mix.duckDepth * pull;
            pull *= release;
        }
    }
    const auto duckLength = static_cast<std::int64_t>(duck_.size());

    // Only the two latest kicks matter: an older one has always let go further than the previous one.
    // A loop starts with the kicks of its own end, one length back.
    const auto length = static_cast<std::int64_t>(song.length_);
    initialLast_ = initialPrevious_ = -duckLength;
    if (song.loops_ && !kicks_.empty()) {
        initialLast_ = kicks_.back() - length;
        if (kicks_.size() > 1)
            initialPrevious_ = kicks_[kicks_.size() - 2] - length;
    }

    // Segments by start, so each block only looks at those that can reach it.
    std::sort(segments_.begin(), segments_.end(),
              [](const Segment& a, const Segment& b) { return a.at < b.at; });
    for (const Segment& seg : segments_)
        longest_ = std::max(longest_, seg.count);
}

std::size_t Song::Mixer::RenderBlock(std::size_t index, float* out) {
    const std::size_t length = song_.length_;
    const std::size_t start = index * kBlock;
    if (start >= length)
        return 0;
    const std::size_t count = std::min(kBlock, length - start);
    const std::size_t warm = std::min(start, kWarmUp);
    MixRange(start - warm, warm + count, master_.data());
    // A one-pole DC blocker from rest at the start of the warm-up, ahead of the saturation, so that
    // the ceiling still bounds every peak and the symmetric curve makes no DC of its own.
    const float keep = 1.0f - 2.0f * kPi * mix_.highPassHz / song_.grid_.Rate();
    const float drive = mix_.drive;
    const float ceiling = mix_.ceiling;
    float x1 = 0.0f, y1 = 0.0f;
    for (std::size_t i = 0; i < warm + count; ++i) {
        const float x = master_[i];
        const float y = x - x1 + keep * y1;
        x1 = x;
        y1 = y;
        if (i >= warm)
            out[i - warm] = ceiling * SoftClip(drive * y);
    }
    return count;
}

void Song::Mixer::MixRange(std::size_t start, std::size_t count, float* out) {
    const auto duckLength = static_cast<std::int64_t>(duck_.size());
    std::fill(ducked_.begin(), ducked_.end(), 0.0f);
    std::fill(dry_.begin(), dry_.end(), 0.0f);
    // The first segment that can still reach this block: every one before it ends before it.
    const std::size_t first = static_cast<std::size_t>(
        std::partition_point(segments_.begin(), segments_.end(),
                             [&](const Segment& seg) { return seg.at + longest_ <= start; }) -
        segments_.begin());
    for (std::size_t k = first; k < segments_.size() && segments_[k].at < start + count; ++k) {
        const Segment& seg = segments_[k];
        const std::size_t from = std::max(start, seg.at);
        const std::size_t to = std::min(start + count, seg.at + seg.count);
        if (from >= to)
            continue;
        const float* in = seg.samples + (from - seg.at);
        float* dst =
            (seg.bus == static_cast<int>(Bus::Ducked) ? ducked_.data() : dry_.data()) + (from - start);
        const float gain = seg.gain;
        for (std::size_t i = 0, n = to - from; i < n; ++i)
            dst[i] += in[i] * gain;
    }

    // The kicks before this block leave the two latest as they would after mixing all earlier blocks.
    std::size_t nextKick = static_cast<std::size_t>(
        std::lower_bound(kicks_.begin(), kicks_.end(), static_cast<std::int64_t>(start)) - kicks_.begin());
    std::int64_t last = nextKick >= 1 ? kicks_[nextKick - 1] : initialLast_;
    std::int64_t previous =
        nextKick >= 2 ? kicks_[nextKick - 2] : (nextKick == 1 ? initialLast_ : initialPrevious_);

    // The gains, run by run between kicks, each run read straight off the table.
    float* gains = gains_.data();
    for (std::size_t i = 0; i < count;) {
        const auto t = static_cast<std::int64_t>(start + i);
        while (nextKick < kicks_.size() && kicks_[nextKick] <= t) {
            previous = last;
            last = kicks_[nextKick++];
        }
        std::size_t end = count;
        if (nextKick < kicks_.size())
            end = std::min(end, static_cast<std::size_t>(kicks_[nextKick]) - start);
        const std::int64_t since = t - last;
        const std::size_t run = end - i;
        const std::size_t fromTable =
            since < duckLength ? std::min(run, static_cast<std::size_t>(duckLength - since)) : 0;
        const float* table = duck_.data() + (fromTable > 0 ? since : 0);
        for (std::size_t k = 0; k < fromTable; ++k)
            gains[i + k] = table[k];
        for (std::size_t k = fromTable; k < run; ++k)
            gains[i + k] = 1.0f;
        // While this kick still eases in, the previous one may be pulling harder.
        const std::int64_t sincePrevious = t - previous;
        for (std::size_t k = 0;
             k < run && since + static_cast<std::int64_t>(k) < static_cast<std::int64_t>(attack_); ++k) {
            const std::int64_t u = sincePrevious + static_cast<std::int64_t>(k);
            if (u < duckLength)
                gains[i + k] = std::min(gains[i + k], duck_[static_cast<std::size_t>(u)]);
        }
        i = end;
    }

    for (std::size_t i = 0; i < count; ++i)
        out[i] = ducked_[i] * gains[i] + dry_[i];
}

std::vector<float> Song::Render(const Mix& mix) const {
    Mixer mixer(*this, mix);
    std::vector<float> out(length_);
    for (std::size_t b = 0; b < mixer.Blocks(); ++b)
        mixer.RenderBlock(b, out.data() + b * kBlock);
    return out;
}

}  // namespace tumbler::synth
