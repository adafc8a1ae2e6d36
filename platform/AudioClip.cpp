#include "platform/AudioClip.h"

namespace tumbler {

namespace {
float LengthOf(std::size_t samples, int sampleRate) {
    if (sampleRate <= 0)
        return 0.0f;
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

std::size_t AudioClip::SampleCount() const {
    return format_ == Format::Float32 ? floatSamples_.size() : int16Samples_.size();
}

}  // namespace tumbler
