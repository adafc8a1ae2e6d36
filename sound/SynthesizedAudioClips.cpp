#include "sound/SynthesizedAudioClips.h"

#include "sound/SoundSynthesizer.h"
#include "sound/music/Music.h"

namespace tumbler {

std::shared_ptr<const AudioClip> MakeAudioClip(SynthesizedClip clip) {
    return std::make_shared<const AudioClip>(clip.name, std::move(clip.samples), clip.sampleRate);
}

namespace {

// A piece of music as a streamed clip: mixed where it is read, its sounds made on the first read.
class PieceStream : public AudioStream {
public:
    explicit PieceStream(std::unique_ptr<synth::PieceReader> reader) : reader_(std::move(reader)) {}
    void Read(std::size_t from, std::span<float> out) override {
        reader_->Read(from, out.data(), out.size());
    }

private:
    std::unique_ptr<synth::PieceReader> reader_;
};

std::shared_ptr<const AudioClip> StreamedClip(std::string_view name,
                                              std::unique_ptr<synth::PieceReader> reader, int sampleRate) {
    const std::size_t count = reader->Length();
    return std::make_shared<const AudioClip>(name, count, sampleRate,
                                             std::make_shared<PieceStream>(std::move(reader)));
}

}  // namespace

std::vector<std::shared_ptr<const AudioClip>> SynthesizeAudioClips(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    clips.reserve(names.size());
    for (const std::string& name : names) {
        // The music is minutes long: streamed, so that neither the start-up nor the memory pays
        // for what has not been played (a headless run never plays it at all). The effects are
        // made when a sound device first reads them, which is after the first frame.
        if (std::unique_ptr<synth::PieceReader> piece = OpenMusic(name)) {
            clips.push_back(StreamedClip(name, std::move(piece), kMusicSampleRate));
        } else if (std::unique_ptr<synth::PieceReader> effect = OpenEffect(name)) {
            clips.push_back(StreamedClip(name, std::move(effect), kEffectSampleRate));
        } else {
            clips.push_back(MakeAudioClip(Synthesize(name)));
        }
    }
    return clips;
}

}  // namespace tumbler
