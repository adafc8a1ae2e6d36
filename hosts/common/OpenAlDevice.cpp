#include "hosts/common/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace tumbler {

namespace {

// A source this far from its engine time is put back on it; closer ones are left alone, because
// each correction is an audible skip.
constexpr float kDriftTolerance = 0.08f;
constexpr int kSyncEveryFrames = 30;

std::int16_t ToInt16(float sample) {
    float v = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(v * 32767.0f));
}

std::vector<std::int16_t> ToInt16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = ToInt16(samples[i]);
    return out;
}

// Samples of streamed clips read per frame: some milliseconds of synthesis on the web, and every
// effect whole within the first few frames, long before the first bounce.
constexpr std::size_t kReadPerFrame = 65536;

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(World& world, const char* deviceName) {
    ALCdevice* device = alcOpenDevice(deviceName);
    if (device == nullptr)
        return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(world, device, context));
}

OpenAlDevice::OpenAlDevice(World& world, void* device, void* context)
    : AudioDevice(world), log_(world.Logger()), device_(device), context_(context) {
    const ALCchar* name = alcGetString(static_cast<ALCdevice*>(device), ALC_DEVICE_SPECIFIER);
    name_ = name != nullptr ? name : "";
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListenerf(AL_GAIN, 1.0f);
}

OpenAlDevice::~OpenAlDevice() {
    for (auto& [source, al] : sources_) {
        alSourceStop(al);
        alDeleteSources(1, &al);
    }
    for (auto& [clip, entry] : buffers_)
        alDeleteBuffers(1, &entry.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

OpenAlDevice::SourceState OpenAlDevice::StateOf(const AudioSource& source) const {
    SourceState s;
    auto it = sources_.find(&source);
    if (it == sources_.end())
        return s;
    ALuint al = it->second;
    s.exists = true;
    ALint state = 0, looping = 0, buffer = 0;
    alGetSourcei(al, AL_SOURCE_STATE, &state);
    alGetSourcei(al, AL_LOOPING, &looping);
    alGetSourcei(al, AL_BUFFER, &buffer);
    alGetSourcef(al, AL_GAIN, &s.gain);
    alGetSourcef(al, AL_PITCH, &s.pitch);
    alGetSourcef(al, AL_SEC_OFFSET, &s.offset);
    s.playing = state == AL_PLAYING;
    s.paused = state == AL_PAUSED;
    s.looping = looping == AL_TRUE;
    s.hasClip = buffer != 0;
    return s;
}

unsigned OpenAlDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->SampleCount() == 0 || clip->SampleRate() <= 0)
        return 0;
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end())
        return it->second.buffer;
    if (clip->Streamed()) {
        const bool queued = std::any_of(pending_.begin(), pending_.end(),
                                        [&](const PendingClip& p) { return p.clip == clip; });
        if (!queued)
            pending_.push_back({clip, std::vector<std::int16_t>(clip->SampleCount()), 0});
        return 0;
    }
    // Sixteen-bit mono is the one format every OpenAL, the web's included, takes.
    if (clip->SampleFormat() == AudioClip::Format::Int16)
        return MakeBuffer(clip, clip->Int16Samples());
    return MakeBuffer(clip, ToInt16(clip->FloatSamples()));
}

unsigned OpenAlDevice::MakeBuffer(const std::shared_ptr<const AudioClip>& clip,
                                  const std::vector<std::int16_t>& samples) {
    ALuint buffer = 0;
    // OpenAL keeps one error until it is asked for: asked first, a refused earlier call is not read
    // as this clip's.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * 2),
                 clip->SampleRate());
    if (alGetError() != AL_NO_ERROR) {
        log_.Write("Audio: OpenAL refused the clip \"" + clip->Name() + "\"");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

void OpenAlDevice::ReadPending() {
    std::size_t budget = kReadPerFrame;
    std::vector<float>& block = readBlock_;
    while (budget > 0 && !pending_.empty()) {
        // The clip nearest to whole first: the fever's short loop is needed within seconds of the
        // first touch, long before the tail of the main track, which would hold it back for some
        // eighty frames (seconds on a slow phone, when a fever can come and go unheard).
        const auto next = std::min_element(pending_.begin(), pending_.end(),
                                           [](const PendingClip& a, const PendingClip& b) {
                                               return a.samples.size() - a.read < b.samples.size() - b.read;
                                           });
        PendingClip& p = *next;
        const std::size_t n = std::min(budget, p.samples.size() - p.read);
        block.resize(kReadPerFrame);  // once: later frames reuse it
        p.clip->Read(p.read, std::span<float>(block.data(), n));
        for (std::size_t i = 0; i < n; ++i)
            p.samples[p.read + i] = ToInt16(block[i]);
        p.read += n;
        budget -= n;
        if (p.read < p.samples.size())
            break;
        const PendingClip done = std::move(p);
        pending_.erase(next);
        const unsigned buffer = MakeBuffer(done.clip, done.samples);
        // The sources that wait for it get it now, and those the engine plays start where it is.
        for (auto& [source, al] : sources_) {
            if (source->Clip() != done.clip)
                continue;
            alSourceStop(al);  // OpenAL takes no new buffer on a source that plays or is paused
            alSourcei(al, AL_BUFFER, static_cast<ALint>(buffer));
            if (source->IsPlaying())
                StartAt(*source, al);
        }
    }
}

void OpenAlDevice::AttachClip(const AudioSource& source, unsigned al) {
    alSourceStop(al);
    alSourcei(al, AL_BUFFER, static_cast<ALint>(BufferFor(source.Clip())));
}

void OpenAlDevice::ApplyPitch(const AudioSource& source, unsigned al) {
    // OpenAL takes no pitch of zero or below; the engine's clock stands still there, so pause.
    float pitch = source.Pitch();
    if (pitch > 0.0f) {
        alSourcef(al, AL_PITCH, pitch);
        ALint state = 0;
        alGetSourcei(al, AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED && source.IsPlaying())
            alSourcePlay(al);
    } else if (source.IsPlaying()) {
        alSourcePause(al);
    }
}

bool OpenAlDevice::HoldsClip(const AudioSource& source) const {
    return source.Clip() && buffers_.contains(source.Clip().get());
}

bool OpenAlDevice::OffsetOf(const AudioSource& source, float& offset) const {
    // OpenAL refuses an offset at or past the end of what it holds.
    const float length = source.Clip()->Length();
    offset = source.Time();
    if (offset < length)
        return true;
    offset = 0.0f;
    return source.Loop();
}

void OpenAlDevice::StartAt(const AudioSource& source, unsigned al) {
    alSourceStop(al);
    // A streamed clip's sources start once it is read whole (ReadPending); a source at its clip's
    // end has nothing left to play.
    float offset = 0.0f;
    if (!HoldsClip(source) || !OffsetOf(source, offset))
        return;
    alSourcef(al, AL_SEC_OFFSET, offset);
    alSourcePlay(al);
    // A seek before play is forgotten by some implementations on the stopped-to-playing change.
    alSourcef(al, AL_SEC_OFFSET, offset);
    if (!(source.Pitch() > 0.0f))
        alSourcePause(al);
}

void OpenAlDevice::SeekTo(const AudioSource& source, unsigned al) {
    // A clip still being read is sought when it starts, at the engine's time then.
    if (!HoldsClip(source))
        return;
    float offset = 0.0f;
    if (OffsetOf(source, offset))
        alSourcef(al, AL_SEC_OFFSET, offset);
    else
        alSourceStop(al);
}

void OpenAlDevice::OnSourceAdded(AudioSource& source) {
    ALuint al = 0;
    alGetError();  // an error left by an earlier call is not this one's
    alGenSources(1, &al);
    if (alGetError() != AL_NO_ERROR) {
        log_.Write("Audio: OpenAL has no more sources; \"" + source.Node().Name() + "\" stays silent");
        return;
    }
    // Heard as it is, wherever its node is: the game's sounds are not placed in space.
    alSourcei(al, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(al, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(al, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(al, AL_GAIN, source.Volume());
    alSourcei(al, AL_LOOPING, source.Loop() ? AL_TRUE : AL_FALSE);
    if (source.Pitch() > 0.0f)
        alSourcef(al, AL_PITCH, source.Pitch());
    sources_[&source] = al;
    AttachClip(source, al);
    if (source.IsPlaying())
        StartAt(source, al);
}

void OpenAlDevice::OnSourceRemoved(AudioSource& source) {
    auto it = sources_.find(&source);
    if (it == sources_.end())
        return;
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    sources_.erase(it);
}

void OpenAlDevice::OnSourceChanged(AudioSource& source, AudioSourceChange change) {
    auto it = sources_.find(&source);
    if (it == sources_.end())
        return;
    unsigned al = it->second;
    switch (change) {
        case AudioSourceChange::Clip:
            AttachClip(source, al);
            break;
        case AudioSourceChange::Play:
            StartAt(source, al);
            break;
        case AudioSourceChange::Stop:
            alSourceStop(al);
            break;
        case AudioSourceChange::Volume:
            alSourcef(al, AL_GAIN, source.Volume());
            break;
        case AudioSourceChange::Pitch:
            ApplyPitch(source, al);
            break;
        case AudioSourceChange::Loop:
            alSourcei(al, AL_LOOPING, source.Loop() ? AL_TRUE : AL_FALSE);
            break;
        case AudioSourceChange::Seek:
            SeekTo(source, al);
            break;
    }
}

void OpenAlDevice::Sync() {
    ReadPending();
    if (++frame_ % kSyncEveryFrames != 0)
        return;
    for (auto& [source, al] : sources_) {
        if (!source->IsPlaying() || !(source->Pitch() > 0.0f))
            continue;
        if (source->Clip() && !buffers_.contains(source->Clip().get()))
            continue;  // still being read
        ALint state = 0;
        alGetSourcei(al, AL_SOURCE_STATE, &state);
        float offset = 0.0f;
        alGetSourcef(al, AL_SEC_OFFSET, &offset);
        float length = source->Clip() ? source->Clip()->Length() : 0.0f;
        float diff = std::fabs(offset - source->Time());
        // Across a loop's seam the two clocks can sit at opposite ends: that is no drift.
        if (source->Loop() && length > 0.0f)
            diff = std::min(diff, length - diff);
        if (state != AL_PLAYING) {
            // Ended a hair before the engine's clock did, or never started: the engine decides.
            if (source->Time() + kDriftTolerance < length)
                StartAt(*source, al);
        } else if (diff > kDriftTolerance) {
            SeekTo(*source, al);
        }
    }
}

}  // namespace tumbler
