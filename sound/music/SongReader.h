#pragma once
// The reader both music pieces share: the piece is made on the first read, and each read copies runs
// of samples out of the one block of the mix they lie in, mixing a block only when the read moves on
// to another. A piece that is rewound while it plays (its audio from RewindFrom() on is its audio
// RewindBy() earlier) is read the same way, from the block the rewound sample lies in.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "sound/ClipTools.h"
#include "sound/music/Music.h"
#include "sound/music/Song.h"

namespace tumbler::synth {

// Piece: built from a sample rate; has song, mix, RewindFrom(), RewindBy(), FadeInSamples() and
// FadeOutSamples().
template <class Piece>
class SongReader final : public PieceReader {
public:
    SongReader(int sampleRate, std::size_t length) : sampleRate_(sampleRate), length_(length) {}
    std::size_t Length() const override { return length_; }

    void Read(std::size_t from, float* out, std::size_t count) override {
        if (piece_ == nullptr) {
            piece_ = std::make_unique<Piece>(sampleRate_);
            mixer_ = std::make_unique<Song::Mixer>(piece_->song, piece_->mix);
            block_.resize(Song::kBlock);
        }
        const std::size_t rewindFrom = piece_->RewindFrom(), rewindBy = piece_->RewindBy();
        for (std::size_t k = 0; k < count;) {
            const std::size_t i = from + k;
            const std::size_t raw = i >= rewindFrom ? i - rewindBy : i;
            const std::size_t b = raw / Song::kBlock;
            if (b != blockIndex_) {
                mixer_->RenderBlock(b, block_.data());
                blockIndex_ = b;
            }
            const std::size_t offset = raw - b * Song::kBlock;
            std::size_t n = std::min(count - k, Song::kBlock - offset);
            if (i < rewindFrom)
                n = std::min(n, rewindFrom - i);
            std::copy_n(block_.data() + offset, n, out + k);
            k += n;
        }
        // The fades as the whole render applies them, in the same order.
        FadeEnds(out, from, count, length_, piece_->FadeInSamples(), piece_->FadeOutSamples());
    }

private:
    int sampleRate_;
    std::size_t length_;
    std::unique_ptr<Piece> piece_;
    std::unique_ptr<Song::Mixer> mixer_;
    std::vector<float> block_;
    std::size_t blockIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace tumbler::synth
