#pragma once
// Plays an audio clip on its node, with its own playback clock. While playing, the time moves on by
// the frame's real (unscaled) time × pitch, so sources keep playing while the game is paused at time
// scale 0; past the clip's end it wraps when looping and the source stops otherwise. The game times
// itself by this clock (the ball assembles by the music's time), so it runs the same whether or not
// an AudioDevice makes any sound.

#include <memory>

#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "platform/Component.h"

namespace tumbler {

class AudioSource : public Component {
public:
    TUMBLER_CLONABLE(AudioSource)

    AudioSource() = default;
    explicit AudioSource(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}
    // A clone gets the clip and the settings; it starts stopped, at time 0.
    AudioSource(const AudioSource& o)
        : Component(o),
          clip_(o.clip_),
          volume_(o.volume_),
          pitch_(o.pitch_),
          loop_(o.loop_),
          playOnCreation_(o.playOnCreation_) {}

    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    // A different clip stops the source and rewinds it.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    // 0 to 1; values outside are clamped.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // 1 is normal speed; 2 plays twice as fast and an octave higher.
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // On by default: a source created with a clip plays at once. Takes effect at creation only.
    bool PlayOnCreation() const { return playOnCreation_; }
    void SetPlayOnCreation(bool play) { playOnCreation_ = play; }

    // Playback position in seconds of the clip. Setting it seeks, clamped into the clip; a stopped
    // source starts from there when it is next played.
    float Time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);

    // Starts from Time(); a playing source starts again from the beginning. Stopping rewinds to 0, as
    // does reaching the end, so a source is played from the start unless it was sought since.
    // Without a clip of some length, Play logs why and does nothing.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }

    void OnCreate() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Notify(AudioSourceChange change);

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnCreation_ = true;

    // Seconds in double: a long looping track summed frame by frame in float would drift.
    double time_ = 0.0;
    bool playing_ = false;
    bool announced_ = false;  // the device knows this source
};

}  // namespace tumbler
