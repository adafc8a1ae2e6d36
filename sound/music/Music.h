#pragma once
// The two music clips.

#include <cstddef>
#include <memory>
#include <vector>

namespace tumbler::synth {

// A piece mixed only where it is read, a block at a time, bit for bit the samples of its whole
// render: a player streams it rather than holding minutes of samples. Its sounds are made on the
// first read, so opening one costs nothing.
class PieceReader {
public:
    virtual ~PieceReader() = default;
    virtual std::size_t Length() const = 0;
    // count samples from sample `from` on, all within the piece.
    virtual void Read(std::size_t from, float* out, std::size_t count) = 0;
};

// The main track: 120 beats per minute, 116 s. The game rewinds it by 100 s whenever it passes
// 112 s, so the audio from 112 s on is made identical to the audio from 12 s on, and the rewind is
// inaudible.
inline constexpr float kGroovyRewindFrom = 112.0f;
inline constexpr float kGroovyRewindBy = 100.0f;
std::vector<float> RenderGroovyTrack(int sampleRate);
std::unique_ptr<PieceReader> OpenGroovyTrack(int sampleRate);

// The fever loop: eight bars at 128 beats per minute, 15 s, starting and ending at silence.
std::vector<float> RenderFeverLoop(int sampleRate);
std::unique_ptr<PieceReader> OpenFeverLoop(int sampleRate);

}  // namespace tumbler::synth
