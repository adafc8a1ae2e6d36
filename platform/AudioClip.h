#pragma once
// A sound as mono PCM samples at a sample rate, either 32-bit float (-1 to 1) or 16-bit integer.
// Clips are made once (synthesised at start-up) and shared, read-only, by the sources that play them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tumbler {

// Samples made as they are read rather than held: minutes of music cost only what is played.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // out.size() samples from sample `from` on, all within the clip, in [-1, 1].
    virtual void Read(std::size_t from, std::span<float> out) = 0;
};

class AudioClip {
public:
    enum class Format : std::uint8_t { Float32, Int16 };

    // A sample rate of 0 or less makes a clip of no length, which no source plays.
    AudioClip(std::string_view name, std::vector<float> samples, int sampleRate);
    AudioClip(std::string_view name, std::vector<std::int16_t> samples, int sampleRate);
    // A streamed clip of sampleCount float samples: it holds none; Read asks the stream.
    AudioClip(std::string_view name, std::size_t sampleCount, int sampleRate,
              std::shared_ptr<AudioStream> stream);

    const std::string& Name() const { return name_; }
    Format SampleFormat() const { return format_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return 1; }
    std::size_t SampleCount() const;
    // Seconds.
    float Length() const { return length_; }

    // The samples of the clip's own format; the other list is empty, and both are for a streamed clip.
    const std::vector<float>& FloatSamples() const { return floatSamples_; }
    const std::vector<std::int16_t>& Int16Samples() const { return int16Samples_; }
    bool Streamed() const { return stream_ != nullptr; }
    // out.size() samples from sample `from` on as floats, whatever the clip's form; past the end is
    // silence.
    void Read(std::size_t from, std::span<float> out) const;

private:
    std::string name_;
    Format format_;
    int sampleRate_;
    float length_ = 0.0f;
    std::vector<float> floatSamples_;
    std::vector<std::int16_t> int16Samples_;
    std::size_t streamedCount_ = 0;
    std::shared_ptr<AudioStream> stream_;
};

}  // namespace tumbler
