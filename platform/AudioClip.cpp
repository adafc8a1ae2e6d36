/*
 * Gives one way to read a sound whether its samples are held as floats, held as 16-bit integers or
 * made by a stream. Each constructor fills one of these sources and derives the length from its
 * count. Read limits a request to that count, so a stream is asked only for samples within the
 * clip.
 */
#include "platform/AudioClip.h"

#include <algorithm>
#include <utility>

namespace tumbler {

namespace {
float LengthOf(std::size_t samples, int sampleRate) {
    if (sampleRate <= 0)
        return 0.0f;
    // Divided in double, since float cannot hold every count above 2^24 exactly.
    return static_cast<float>(static_cast<double>(samples) / sampleRate);
}
}  // namespace

AudioClip::AudioClip(std::string_view name, std::vector<float> samples, int sampleRate)
    : name_(name), format_(Format::Float32), sampleRate_(sampleRate), floatSamples_(std::move(samples)) {
    length_ = LengthOf(floatSamples_.size(), sampleRate_);
}

AudioClip::AudioClip(std::string_view name, std::vector<std::int16_t> samples, int sampleRate)
    : name_(name), format_(Format::Int16), sampleRate_(sampleRate), int16Samples_(std::move(samples)) {
    length_ = LengthOf(int16Samples_.size(), sampleRate_);
}

// Without a stream the count becomes 0. streamedCount_ is declared before stream_, so the pointer
// is tested before it is moved from.
AudioClip::AudioClip(std::string_view name, std::size_t sampleCount, int sampleRate,
                     std::shared_ptr<AudioStream> stream)
    : name_(name),
      format_(Format::Float32),
      sampleRate_(sampleRate),
      streamedCount_(stream ? sampleCount : 0),
      stream_(std::move(stream)) {
    length_ = LengthOf(streamedCount_, sampleRate_);
}

std::size_t AudioClip::SampleCount() const {
    if (stream_ != nullptr)
        return streamedCount_;
    return format_ == Format::Float32 ? floatSamples_.size() : int16Samples_.size();
}

void AudioClip::Read(std::size_t from, std::span<float> out) const {
    const std::size_t count = SampleCount();
    // Testing from first keeps the unsigned subtraction from wrapping. With 100 samples, from 90
    // and room for 16, have is 10 and the last 6 become silence.
    const std::size_t have = from < count ? std::min(out.size(), count - from) : 0;
    if (have > 0) {
        if (stream_ != nullptr) {
            stream_->Read(from, out.first(have));
        } else if (format_ == Format::Float32) {
            std::copy_n(floatSamples_.begin() + static_cast<std::ptrdiff_t>(from), have, out.begin());
        } else {
            // -32768 maps to -1 and 32767 to just under 1.
            for (std::size_t i = 0; i < have; ++i)
                out[i] = static_cast<float>(int16Samples_[from + i]) / 32768.0f;
        }
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(have), out.end(), 0.0f);
}

}  // namespace tumbler
