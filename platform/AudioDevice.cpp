/*
 * Keeps the list of sources and calls the device's hooks as sources join or leave it.
 */
#include "platform/AudioDevice.h"

#include <algorithm>

namespace tumbler {

void AudioDevice::Add(AudioSource& source) {
    sources_.push_back(&source);
    OnSourceAdded(source);
}

void AudioDevice::TakeOver(AudioDevice& previous) {
    std::vector<AudioSource*> taken;
    // Swapping first leaves `previous` empty before any hook runs, and without calling its
    // OnSourceRemoved.
    taken.swap(previous.sources_);
    for (AudioSource* source : taken)
        Add(*source);
}

void AudioDevice::Remove(AudioSource& source) {
    auto it = std::find(sources_.begin(), sources_.end(), &source);
    if (it == sources_.end())
        return;
    OnSourceRemoved(source);
    sources_.erase(it);
}

}  // namespace tumbler
