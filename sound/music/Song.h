#pragma once
// Assembles a piece from patterns placed bar by bar, on two buses: the bass and harmony, which the
// kick ducks, and everything else. A looping piece wraps every tail round its end, so its last
// sample runs on into its first.
//
// Placing only records where each sound goes; Render mixes block by block, so the memory is one
// output buffer and the cost one multiply-add per sample of every sound placed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sound/music/Grid.h"
#include "sound/music/Pattern.h"

namespace tumbler::synth {

struct Segment {
    const float* samples;
    std::size_t at, count;
    int bus;  // a Song::Bus
    float gain;
};

class Song {
public:
    enum class Bus { Ducked, Dry };

    struct Mix {
        float duckDepth = 0.6f;     // how far the kick pulls the ducked bus down
        float duckRelease = 0.14f;  // seconds for it to come back
        float drive = 1.2f;         // into the master saturation
        float ceiling = 0.84f;      // what the saturation's full scale maps to: -1.5 dBFS
        // The master's high-pass: no DC, nothing below hearing for a speaker to push.
        float highPassHz = 20.0f;
    };

    Song(const Grid& grid, int bars, bool loops);

    // The sounds are referenced, not copied: they must outlive Render. A pattern's kicks join the
    // ducking of the whole piece, whichever bus it goes to.
    void Place(const Pattern& pattern, int bar, Bus bus, float gain = 1.0f);
    void PlaceSound(std::span<const float> sound, int bar, double step, Bus bus, float gain = 1.0f);

    std::vector<float> Render(const Mix& mix) const;

    std::size_t Length() const { return length_; }

    // The mix block by block, each one on its own and bit for bit what Render makes of it, so that a
    // player can render only the part it is about to play. The song must outlive it.
    static constexpr std::size_t kBlock = 8192;
    // The master high-pass of a block starts from rest this many samples before the block, so each
    // block still stands on its own: the filter forgets its start in a few hundred samples.
    static constexpr std::size_t kWarmUp = 2048;
    class Mixer {
    public:
        Mixer(const Song& song, const Mix& mix);
        std::size_t Blocks() const { return (song_.length_ + kBlock - 1) / kBlock; }
        // Block index (kBlock samples from index x kBlock, the last one shorter) into out, which has
        // room for kBlock samples; returns how many it wrote.
        std::size_t RenderBlock(std::size_t index, float* out);

    private:
        // The mix of samples [start, start + count) ahead of the master, count at most kBlock + kWarmUp.
        void MixRange(std::size_t start, std::size_t count, float* out);

        const Song& song_;
        Mix mix_;
        std::vector<std::int64_t> kicks_;
        std::vector<float> duck_;
        std::size_t attack_ = 0;
        std::int64_t initialLast_ = 0, initialPrevious_ = 0;
        std::vector<struct Segment> segments_;
        std::size_t longest_ = 0;
        std::vector<float> ducked_, dry_, gains_, master_;
    };

private:
    friend class Mixer;
    void AddSegments(std::span<const float> sound, std::size_t at, Bus bus, float gain);

    Grid grid_;
    bool loops_;
    std::size_t length_;
    std::vector<Segment> segments_;
    std::vector<std::size_t> kicks_;
};

}  // namespace tumbler::synth
