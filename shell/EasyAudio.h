#pragma once
// Sound effects and music by clip name. At creation every clip of the two scene-set lists gets an
// audio source of its own, on a node named after the clip under "EasyAudio"/"sfx" or "music". One
// mute switch silences everything, persisted under "SoundEnabled"; muted sources keep playing at
// volume 0 and get back the volume last asked for when sound returns. Music volume ramps run on real
// time, so they finish while the game is paused.
//
// All operations are static and act on the one audio component of the current world; without it
// they do nothing.
// (The static SetEnabled hides Component::SetEnabled; reach that one through a Component&.)

#include <memory>
#include <string_view>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Component.h"
#include "platform/World.h"

namespace tumbler {

class AudioSource;
class EasyAudio;

// One world's audio component and mute switch, behind EasyAudio's static operations.
struct EasyAudioState : WorldService {
    explicit EasyAudioState(World&) {}

    EasyAudio* m_instance = nullptr;  // the one audio component, set when it is created
    bool m_muted = false;             // true while all sounds are silenced
};

class EasyAudio : public Component {
public:
    using ClipList = std::vector<std::shared_ptr<const AudioClip>>;

    static constexpr std::string_view kSoundEnabledKey = "SoundEnabled";

    static EasyAudio* Instance() { return State().m_instance; }

    // Scene-set before the creation step. Several entries with one name play that sound overlapping.
    ClipList m_sfx;
    ClipList m_music;

    EasyAudio() = default;
    ~EasyAudio() override;
    EasyAudio(const EasyAudio&) = delete;
    EasyAudio& operator=(const EasyAudio&) = delete;

    void OnCreate() override;
    void OnDestroy() override;

    // Builds a new node tree and new sources for the two lists, replacing the previous ones.
    static void Setup(ClipList sfxClips, ClipList musicClips);
    // The pitch is drawn on every call, also when nothing plays, so the random sequence does not
    // depend on which sounds happen to be busy. Plays the first free source of that name, if any.
    static void PlaySfx(std::string_view name, float volume = 1.0f, float minPitch = 1.0f,
                        float maxPitch = 1.0f);
    // A playing track keeps its volume and position unless forceRestart restarts it.
    static void PlayMusic(std::string_view name, float volume = 1.0f, bool loop = true,
                          bool forceRestart = false);
    static AudioSource* GetMusicAudioSource(std::string_view name);
    // Ramps every playing track of that name to volume over duration seconds of real time.
    static void ChangeVolume(std::string_view name, float volume, float duration = 0.0f);
    // Fades every playing track of that name to silence over duration seconds, then stops it.
    static void StopMusic(std::string_view name, float duration = 0.0f);
    // Stores the switch under "SoundEnabled" and writes the save file; systemForcedMute silences
    // everything whatever value says.
    static void SetEnabled(bool value, bool systemForcedMute = false);
    static bool GetEnabled() { return !State().m_muted; }
    static void SystemMute();
    static void SystemUnmute();

    const std::vector<AudioSource*>& SfxSources() const { return m_sfxSources; }
    const std::vector<AudioSource*>& MusicSources() const { return m_musicSources; }

private:
    static EasyAudioState& State() { return World::Current().Service<EasyAudioState>(); }
    void SetupInternal(ClipList sfxClips, ClipList musicClips);
    void BuildSources(SceneNode& parent, const ClipList& clips, std::vector<AudioSource*>& sources,
                      std::vector<float>& volumes);
    void ApplyRemembered(const std::vector<AudioSource*>& sources, const std::vector<float>& volumes) const;
    // The volume last asked for on a music source; none when the source is not one of the current ones.
    float* RememberedMusicVolume(std::size_t index, const AudioSource* source);
    void SetMusicLevel(std::size_t index, AudioSource& source, float level);

    Routine VolumeRamp(std::size_t index, AudioSource* source, float target, float duration);
    Routine StopRamp(std::size_t index, AudioSource* source, float duration);

    EasyAudioState* m_state = nullptr;  // this component's world's; the world outlives it
    std::vector<AudioSource*> m_sfxSources;
    std::vector<float> m_sfxVolume;
    std::vector<AudioSource*> m_musicSources;
    std::vector<float> m_musicVolume;
};

}  // namespace tumbler
