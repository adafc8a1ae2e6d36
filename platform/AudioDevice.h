#pragma once
// What plays the world's audio sources. The sources keep their own clocks and state; a device only
// mirrors them: it is told when a source appears, changes (clip, play, stop, volume, pitch, looping,
// seek) or goes, and it may also walk Sources() once per frame to poll or to correct drift.
//
// This form plays nothing. A host plugs in a real backend before it builds the scene, with
// World::SetService<AudioDevice>(...): sources announce themselves to the device present when they
// are created, so a device installed later would not know the ones that came before it.

#include <cstdint>
#include <vector>

#include "platform/WorldService.h"

namespace tumbler {

class AudioSource;

enum class AudioSourceChange : std::uint8_t {
    Clip,  // a new clip (a playing source stops first, with Stop)
    Play,  // started, from the source's Time(); also a restart of a playing source
    Stop,  // stopped by a call or at the end of its clip
    Volume,
    Pitch,
    Loop,
    Seek,  // the time was set; read it from Time()
};

class AudioDevice : public WorldService {
public:
    explicit AudioDevice(World&) {}

    // Every created, not yet destroyed source, in creation order. Each entry stays valid until the
    // device has been told of its removal: sources leave the list in their last hook.
    const std::vector<AudioSource*>& Sources() const { return sources_; }

    // For a device put in place of `previous` (a page may make sound only once it is touched): takes
    // over the sources `previous` knew, each announced as if it had just been made, in their order;
    // `previous` is left with none.
    void TakeOver(AudioDevice& previous);

protected:
    virtual void OnSourceAdded(AudioSource&) {}
    virtual void OnSourceRemoved(AudioSource&) {}
    virtual void OnSourceChanged(AudioSource&, AudioSourceChange) {}

private:
    friend class AudioSource;
    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Changed(AudioSource& source, AudioSourceChange change) { OnSourceChanged(source, change); }

    std::vector<AudioSource*> sources_;
};

}  // namespace tumbler
