/*
 * Runs the playback clock of one clip and reports changes of state to the audio device. OnCreate
 * registers the source, and from then until OnDestroy the setters, Play, Stop and Update send
 * their notices through Notify.
 */
#include "platform/AudioSource.h"

#include <cmath>

#include "platform/World.h"

namespace tumbler {

void AudioSource::Notify(AudioSourceChange change) {
    // Looked up each time rather than kept: a host may install its device after this source was
    // made, and a kept reference would then point at the replaced one.
    if (announced_)
        GetWorld().Service<AudioDevice>().Changed(*this, change);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_)
        return;
    // Stop goes out while the old clip is still set, so the device hears of the end before the
    // exchange.
    if (playing_) {
        playing_ = false;
        Notify(AudioSourceChange::Stop);
    }
    clip_ = std::move(clip);
    time_ = 0.0;
    Notify(AudioSourceChange::Clip);
}

void AudioSource::SetVolume(float volume) {
    // Written so that a NaN lands on 0 rather than passing through a clamp.
    volume = volume > 0.0f ? (volume < 1.0f ? volume : 1.0f) : 0.0f;
    if (volume == volume_)
        return;
    volume_ = volume;
    Notify(AudioSourceChange::Volume);
}

void AudioSource::SetPitch(float pitch) {
    if (pitch == pitch_)
        return;
    pitch_ = pitch;
    Notify(AudioSourceChange::Pitch);
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_)
        return;
    loop_ = loop;
    Notify(AudioSourceChange::Loop);
}

void AudioSource::SetTime(float seconds) {
    const double length = clip_ ? clip_->Length() : 0.0;
    double t = seconds;
    // A NaN fails the first test and lands on 0, as does any time when there is no clip.
    time_ = t > 0.0 ? (t < length ? t : length) : 0.0;
    Notify(AudioSourceChange::Seek);
}

void AudioSource::Play() {
    if (!clip_ || !(clip_->Length() > 0.0f)) {
        const std::string why = clip_ ? "its clip \"" + clip_->Name() + "\" is empty" : "it has no clip";
        GetWorld().Logger().Write("AudioSource on \"" + Node().Name() + "\" cannot play: " + why);
        return;
    }
    // A source sought to the very end would finish at once, so it starts over too.
    if (playing_ || time_ >= clip_->Length())
        time_ = 0.0;
    playing_ = true;
    Notify(AudioSourceChange::Play);
}

void AudioSource::Stop() {
    // Rewinds a stopped source as well, dropping an earlier seek without a notice.
    time_ = 0.0;
    if (!playing_)
        return;
    playing_ = false;
    Notify(AudioSourceChange::Stop);
}

void AudioSource::OnCreate() {
    announced_ = true;
    // The device must list the source before the Play notice below can reach it.
    GetWorld().Service<AudioDevice>().Add(*this);
    if (playOnCreation_ && clip_ && clip_->Length() > 0.0f)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    if (!playing_)
        return;
    // clip_ needs no null test here: Play demands a clip with some length, and SetClip stops the
    // source before exchanging it.
    time_ += static_cast<double>(GetWorld().Clock().UnscaledDeltaTime()) * pitch_;
    const double length = clip_->Length();
    if (time_ >= 0.0 && time_ < length)
        return;
    if (loop_) {
        // fmod keeps the sign of the time, so a negative pitch needs the extra length: in a 10
        // second clip 10.25 wraps to 0.25, and -0.25 to 9.75.
        time_ = std::fmod(time_, length);
        if (time_ < 0.0)
            time_ += length;
        return;
    }
    playing_ = false;
    time_ = 0.0;
    Notify(AudioSourceChange::Stop);
}

void AudioSource::OnDestroy() {
    if (!announced_)
        return;
    GetWorld().Service<AudioDevice>().Remove(*this);
    announced_ = false;
}

}  // namespace tumbler
