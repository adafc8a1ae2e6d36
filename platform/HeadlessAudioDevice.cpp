/*
 * Keeps one record per audio source, keyed by the source's address, and updates it from the
 * notifications the base class delivers. An added source is copied in full, each later change
 * rewrites only the fields it concerns, and removal drops the record. Lookups scan the list from
 * the front.
 */
#include "platform/HeadlessAudioDevice.h"

#include <algorithm>

#include "platform/AudioSource.h"

namespace tumbler {

// The pointer leads into the vector, so it holds only until the next source is added or removed.
HeadlessAudioDevice::Mirror* HeadlessAudioDevice::Find(const AudioSource& source) {
    auto it =
        std::find_if(mirrors_.begin(), mirrors_.end(), [&](const Mirror& m) { return m.source == &source; });
    return it == mirrors_.end() ? nullptr : &*it;
}

const HeadlessAudioDevice::Mirror* HeadlessAudioDevice::MirrorOf(const AudioSource& source) const {
    auto it =
        std::find_if(mirrors_.begin(), mirrors_.end(), [&](const Mirror& m) { return m.source == &source; });
    return it == mirrors_.end() ? nullptr : &*it;
}

void HeadlessAudioDevice::OnSourceAdded(AudioSource& source) {
    Mirror m;
    m.source = &source;
    m.clip = source.Clip().get();
    // A source may already be playing when it arrives; its play count still starts at zero.
    m.playing = source.IsPlaying();
    m.volume = source.Volume();
    m.pitch = source.Pitch();
    m.loop = source.Loop();
    m.startTime = source.Time();
    mirrors_.push_back(m);
}

void HeadlessAudioDevice::OnSourceRemoved(AudioSource& source) {
    std::erase_if(mirrors_, [&](const Mirror& m) { return m.source == &source; });
}

void HeadlessAudioDevice::OnSourceChanged(AudioSource& source, AudioSourceChange change) {
    // Counted before the lookup, so a change from a source without a record counts too.
    ++changes_;
    Mirror* m = Find(source);
    if (m == nullptr)
        return;
    switch (change) {
        case AudioSourceChange::Clip:
            m->clip = source.Clip().get();
            break;
        case AudioSourceChange::Play:
            m->playing = true;
            m->startTime = source.Time();
            ++m->plays;
            break;
        case AudioSourceChange::Stop:
            m->playing = false;
            ++m->stops;
            break;
        case AudioSourceChange::Volume:
            m->volume = source.Volume();
            break;
        case AudioSourceChange::Pitch:
            m->pitch = source.Pitch();
            break;
        case AudioSourceChange::Loop:
            m->loop = source.Loop();
            break;
        case AudioSourceChange::Seek:
            // A seek moves the start time but leaves the playing flag alone.
            m->startTime = source.Time();
            ++m->seeks;
            break;
    }
}

}  // namespace tumbler
