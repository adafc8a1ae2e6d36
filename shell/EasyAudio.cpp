/*
 * Gives each clip a source and keeps, in arrays with the same index, the volume last asked for
 * beside it. The static operations find the world's component through EasyAudioState and pick
 * sources by node name. Starts, ramps and the mute switch share one rule: the remembered volume
 * always takes the level asked for, while the source itself gets 0 as long as m_muted is set.
 * Ramps are routines that run over many frames, so they check that their source is still a current
 * one before they touch the arrays.
 */
#include "shell/EasyAudio.h"

#include <algorithm>

#include "platform/AudioSource.h"
#include "platform/World.h"
#include "shell/EasySaveData.h"

namespace tumbler {

namespace {
const std::string& SourceName(const AudioSource& source) {
    return source.Node().Name();
}
}  // namespace

// m_state is null when OnCreate never ran. The comparison leaves the registration alone if another
// component has taken it over since.
EasyAudio::~EasyAudio() {
    if (m_state != nullptr && m_state->m_instance == this)
        m_state->m_instance = nullptr;
}

void EasyAudio::OnCreate() {
    m_state = &GetWorld().Service<EasyAudioState>();
    m_state->m_instance = this;
    // Sound is on until the start-up code applies the stored switch.
    m_state->m_muted = false;
    // The lists go in by value, so SetupInternal works on copies and can move them back into the
    // same members.
    SetupInternal(m_sfx, m_music);
    // A ramp at a time per music source, and a stop beside it: in the routine pool from the start,
    // so that the first fever allocates nothing. Made only to be measured; none runs.
    static constexpr char kSites[2] = {};
    // At least two frames of each kind are reserved, even with no music or a single track; five
    // tracks reserve five of each.
    const std::size_t ramps = std::max<std::size_t>(m_music.size(), 2);
    Routine::ReserveFrames(&kSites[0], VolumeRamp(0, nullptr, 0.0f, 0.0f), ramps);
    Routine::ReserveFrames(&kSites[1], StopRamp(0, nullptr, 0.0f), ramps);
}

void EasyAudio::OnDestroy() {
    if (m_state->m_instance == this)
        m_state->m_instance = nullptr;
}

// --- set-up -------------------------------------------------------------------------------------

void EasyAudio::Setup(ClipList sfxClips, ClipList musicClips) {
    if (EasyAudio* self = Instance())
        self->SetupInternal(std::move(sfxClips), std::move(musicClips));
}

// A later call builds a fresh tree and points the arrays at it, so sources of the earlier tree are
// no longer found by name.
void EasyAudio::SetupInternal(ClipList sfxClips, ClipList musicClips) {
    World& world = GetWorld();
    SceneNode& root = world.CreateNode("EasyAudio", &Node());
    SceneNode& sfx = world.CreateNode("sfx", &root);
    SceneNode& music = world.CreateNode("music", &root);
    m_sfx = std::move(sfxClips);
    BuildSources(sfx, m_sfx, m_sfxSources, m_sfxVolume);
    m_music = std::move(musicClips);
    BuildSources(music, m_music, m_musicSources, m_musicVolume);
}

void EasyAudio::BuildSources(SceneNode& parent, const ClipList& clips, std::vector<AudioSource*>& sources,
                             std::vector<float>& volumes) {
    // Both arrays are sized to the clip list, holes included, so one index fits clip, source and
    // volume.
    sources.assign(clips.size(), nullptr);
    volumes.assign(clips.size(), 0.0f);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const auto& clip = clips[i];
        // A hole in the list keeps its place (and its index) with a source that cannot play.
        SceneNode& node =
            GetWorld().CreateNode(clip ? std::string_view(clip->Name()) : std::string_view(), &parent);
        AudioSource& source = node.AddComponent<AudioSource>();
        source.SetPlayOnCreation(false);
        source.SetClip(clip);
        sources[i] = &source;
    }
}

// --- playing ------------------------------------------------------------------------------------

void EasyAudio::PlaySfx(std::string_view name, float volume, float minPitch, float maxPitch) {
    EasyAudio* const self = Instance();
    if (self == nullptr)
        return;
    const float pitch = self->GetWorld().Rng().Range(minPitch, maxPitch);
    auto& sources = self->m_sfxSources;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        AudioSource& source = *sources[i];
        // Busy sources are passed over: with two entries of one name, a second call during the
        // first sound takes the second source, and a third call plays nothing.
        if (SourceName(source) != name || source.IsPlaying())
            continue;
        // Remembered even while muted, so that a sound started in silence comes up at its own
        // volume when the switch goes back on.
        self->m_sfxVolume[i] = volume;
        source.SetVolume(self->m_state->m_muted ? 0.0f : volume);
        source.SetPitch(pitch);
        source.Play();
        return;
    }
}

// Unlike PlaySfx this does not stop at the first match: every idle source of that name is started.
void EasyAudio::PlayMusic(std::string_view name, float volume, bool loop, bool forceRestart) {
    EasyAudio* const self = Instance();
    if (self == nullptr)
        return;
    auto& sources = self->m_musicSources;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        AudioSource& source = *sources[i];
        if (SourceName(source) != name)
            continue;
        // A forced restart stops the source first, so that the next test lets it through to be set
        // up and played again.
        if (source.IsPlaying() && forceRestart)
            source.Stop();
        if (source.IsPlaying())
            continue;
        self->m_musicVolume[i] = volume;
        source.SetVolume(self->m_state->m_muted ? 0.0f : volume);
        source.SetLoop(loop);
        source.Play();
    }
}

AudioSource* EasyAudio::GetMusicAudioSource(std::string_view name) {
    EasyAudio* const self = Instance();
    if (self == nullptr)
        return nullptr;
    for (AudioSource* source : self->m_musicSources) {
        if (SourceName(*source) == name)
            return source;
    }
    return nullptr;
}

// --- ramps --------------------------------------------------------------------------------------

void EasyAudio::ChangeVolume(std::string_view name, float volume, float duration) {
    EasyAudio* const self = Instance();
    if (self == nullptr)
        return;
    auto& sources = self->m_musicSources;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        AudioSource* source = sources[i];
        if (SourceName(*source) == name && source->IsPlaying())
            self->StartRoutine(self->VolumeRamp(i, source, volume, duration));
    }
}

void EasyAudio::StopMusic(std::string_view name, float duration) {
    EasyAudio* const self = Instance();
    if (self == nullptr)
        return;
    auto& sources = self->m_musicSources;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        AudioSource* source = sources[i];
        if (SourceName(*source) == name && source->IsPlaying())
            self->StartRoutine(self->StopRamp(i, source, duration));
    }
}

float* EasyAudio::RememberedMusicVolume(std::size_t index, const AudioSource* source) {
    // A later Setup replaces the arrays; a ramp on a source of the old tree then remembers nothing.
    if (index < m_musicSources.size() && m_musicSources[index] == source)
        return &m_musicVolume[index];
    return nullptr;
}

// Ramps move the level asked for, so they obey the mute switch: while muted the track stays
// silent, and unmuting brings back the level the ramp has reached rather than the one before it.
void EasyAudio::SetMusicLevel(std::size_t index, AudioSource& source, float level) {
    if (float* remembered = RememberedMusicVolume(index, &source))
        *remembered = level;
    source.SetVolume(m_state->m_muted ? 0.0f : level);
}

Routine EasyAudio::VolumeRamp(std::size_t index, AudioSource* source, float target, float duration) {
    // While muted the source stands at 0, so the ramp starts from the remembered level instead.
    // The pointer is used only before the first wait, as a later Setup may replace the array it
    // leads into.
    const float* remembered = RememberedMusicVolume(index, source);
    const float from = m_state->m_muted && remembered != nullptr ? *remembered : source->Volume();
    // Taken in one step, which also keeps a zero duration out of the division below.
    if (duration <= 0.0f) {
        SetMusicLevel(index, *source, target);
        co_return;
    }
    const FrameClock& clock = GetWorld().Clock();
    float t = 0.0f;
    while (t < duration) {
        t += clock.UnscaledDeltaTime();
        // From 0.8 to 0.2 over 2 seconds, t = 1 gives k = 0.5 and a level of 0.5. A long frame can
        // carry t past duration, and the cap keeps the level from overshooting.
        const float k = std::min(1.0f, t / duration);
        // The last step lands on the target exactly, which from + (target - from) need not.
        SetMusicLevel(index, *source, k >= 1.0f ? target : from + (target - from) * k);
        co_await WaitFrame{};
    }
}

Routine EasyAudio::StopRamp(std::size_t index, AudioSource* source, float duration) {
    const float* remembered = RememberedMusicVolume(index, source);
    const float from = m_state->m_muted && remembered != nullptr ? *remembered : source->Volume();
    const FrameClock& clock = GetWorld().Clock();
    float t = 0.0f;
    // A duration of 0 skips the loop, and its division, and the track stops at once.
    while (t < duration) {
        t += clock.UnscaledDeltaTime();
        // From 0.8 over 2 seconds, t = 0.5 gives 0.8 * 0.75 = 0.6. The last step reaches 0 and is
        // followed by a wait, so the stop comes only after the silent level is set.
        SetMusicLevel(index, *source, from * (1.0f - std::min(1.0f, t / duration)));
        co_await WaitFrame{};
    }
    source->Stop();
    co_await WaitFrame{};
}

// --- the switch ---------------------------------------------------------------------------------

void EasyAudio::ApplyRemembered(const std::vector<AudioSource*>& sources,
                                const std::vector<float>& volumes) const {
    // Idle sources need nothing here, as PlaySfx and PlayMusic set the volume whenever they start
    // one.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i]->IsPlaying())
            sources[i]->SetVolume(m_state->m_muted ? 0.0f : volumes[i]);
    }
}

void EasyAudio::SetEnabled(bool value, bool systemForcedMute) {
    EasyAudioState& state = State();
    state.m_muted = !value;
    // What is stored is value, even when systemForcedMute then mutes: SetEnabled(true, true) saves
    // 1 and silences the game. A mute by the system therefore need not overwrite the player's
    // choice.
    EasySaveData::SetIntValue(kSoundEnabledKey, value ? 1 : 0, true);
    if (systemForcedMute)
        state.m_muted = true;
    // Without a component the switch has still been saved and kept in the state; only the sources
    // are left out.
    if (state.m_instance == nullptr)
        return;
    state.m_instance->ApplyRemembered(state.m_instance->m_musicSources, state.m_instance->m_musicVolume);
    state.m_instance->ApplyRemembered(state.m_instance->m_sfxSources, state.m_instance->m_sfxVolume);
}

void EasyAudio::SystemMute() {
    SetEnabled(GetEnabled(), true);
}

void EasyAudio::SystemUnmute() {
    // Goes by the stored switch, so sound the player turned off stays off. With nothing stored,
    // the default of 1 turns it on.
    SetEnabled(EasySaveData::GetIntValue(kSoundEnabledKey, 1) == 1, false);
}

}  // namespace tumbler
