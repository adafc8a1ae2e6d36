#pragma once
// An audio device without sound: it plays nothing and mirrors, per source, what a real device would
// have been told, so tests and the headless host can see what the game asked of its audio. The
// sources' own clocks run as they always do.

#include <cstddef>
#include <vector>

#include "platform/AudioDevice.h"

namespace tumbler {

class AudioClip;

class HeadlessAudioDevice : public AudioDevice {
public:
    explicit HeadlessAudioDevice(World& world) : AudioDevice(world) {}

    struct Mirror {
        const AudioSource* source = nullptr;
        const AudioClip* clip = nullptr;
        bool playing = false;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        float startTime = 0.0f;  // the source's time at the last play or seek
        int plays = 0;
        int stops = 0;
        int seeks = 0;
    };

    // What the device was last told of this source; null once it is gone, or if it never came.
    const Mirror* MirrorOf(const AudioSource& source) const;
    const std::vector<Mirror>& Mirrors() const { return mirrors_; }
    // Notifications of changes received so far (additions and removals not counted).
    std::size_t ChangeCount() const { return changes_; }

protected:
    void OnSourceAdded(AudioSource& source) override;
    void OnSourceRemoved(AudioSource& source) override;
    void OnSourceChanged(AudioSource& source, AudioSourceChange change) override;

private:
    Mirror* Find(const AudioSource& source);

    std::vector<Mirror> mirrors_;
    std::size_t changes_ = 0;
};

}  // namespace tumbler
