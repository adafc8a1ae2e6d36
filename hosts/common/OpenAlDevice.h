#pragma once
// The engine's audio sources made audible through OpenAL: one AL source per engine source,
// mirroring play, stop, volume, pitch, looping and seeks, and one AL buffer per clip, made when a
// clip is first given to a source. A streamed clip (the synthesised sounds) is read into its buffer
// a slice per frame instead, so that no frame waits for minutes of music to be made; its sources
// start once it is whole, at their engine time (until then they wait stopped: OpenAL refuses a seek
// past what a source holds, and a new buffer on a playing one). The engine's sources keep their own
// clocks; once in a while the device nudges an AL source back onto its engine source's time, so the
// music never drifts from the game.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/AudioDevice.h"

namespace tumbler {

class AudioClip;
class Log;

class OpenAlDevice : public AudioDevice {
public:
    // Opens the default output (or `deviceName`); null when there is none, and the caller says so.
    static std::unique_ptr<OpenAlDevice> Open(World& world, const char* deviceName = nullptr);
    ~OpenAlDevice() override;

    // Once per frame, after the world's step: reads the next slice of the streamed clips.
    void Sync();
    // Streamed clips not yet read whole.
    std::size_t PendingClips() const { return pending_.size(); }

    const std::string& DeviceName() const { return name_; }

    // What OpenAL itself holds for an engine source, read back from it (for tests and diagnostics).
    struct SourceState {
        bool exists = false;
        bool playing = false;
        bool paused = false;
        bool looping = false;
        float gain = 0.0f;
        float pitch = 0.0f;
        float offset = 0.0f;  // seconds into the clip
        bool hasClip = false;
    };
    SourceState StateOf(const AudioSource& source) const;
    std::size_t BufferCount() const { return buffers_.size(); }

protected:
    void OnSourceAdded(AudioSource& source) override;
    void OnSourceRemoved(AudioSource& source) override;
    void OnSourceChanged(AudioSource& source, AudioSourceChange change) override;

private:
    OpenAlDevice(World& world, void* device, void* context);
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void AttachClip(const AudioSource& source, unsigned al);
    void ApplyPitch(const AudioSource& source, unsigned al);
    void StartAt(const AudioSource& source, unsigned al);
    void SeekTo(const AudioSource& source, unsigned al);
    // Whether OpenAL holds the source's clip (a streamed one is read whole).
    bool HoldsClip(const AudioSource& source) const;
    // The engine's time as an offset OpenAL takes; false for a source at the end of its clip.
    bool OffsetOf(const AudioSource& source, float& offset) const;
    unsigned MakeBuffer(const std::shared_ptr<const AudioClip>& clip,
                        const std::vector<std::int16_t>& samples);
    void ReadPending();

    struct ClipBuffer {
        std::shared_ptr<const AudioClip> clip;  // kept so the key cannot be reused while mapped
        unsigned buffer = 0;
    };
    Log& log_;
    void* device_;   // ALCdevice*
    void* context_;  // ALCcontext*
    std::string name_;
    std::unordered_map<const AudioSource*, unsigned> sources_;
    std::unordered_map<const AudioClip*, ClipBuffer> buffers_;
    struct PendingClip {
        std::shared_ptr<const AudioClip> clip;
        std::vector<std::int16_t> samples;
        std::size_t read = 0;
    };
    std::vector<PendingClip> pending_;  // in the order they were asked for: the effects come first
    std::vector<float> readBlock_;
    int frame_ = 0;
};

}  // namespace tumbler
