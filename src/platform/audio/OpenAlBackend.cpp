/*
 * Maps voices onto AL sources: PrepareClip uploads samples into a buffer and leaves its name in
 * the clip's handle, and playing attaches that buffer to the voice's own source or to one from its
 * one-shot pool. AL itself is asked for the playing state and running offset; a voice keeps the
 * settings, which later one-shots need, and the offset to start from. A clip has to be prepared
 * before it can sound, since a handle of 0 makes the play calls return quietly. The factory at the
 * end falls back to the silent backend when no device opens.
 */
#include "platform/audio/OpenAlBackend.h"

#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// While alive, stderr goes to /dev/null. ALSA and OpenAL Soft each print their probing failures
// there; on a machine without sound that is a screenful for one fact we log ourselves.
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered belongs to the real stderr, so it goes out before the descriptor
        // is swapped. The swap affects the whole process, other threads included, while this
        // object lives.
        std::fflush(stderr);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved = dup(STDERR_FILENO);
        if (saved >= 0) dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        // Flushed before the restore, so output buffered during the quiet time is dropped with the
        // rest.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // Stays -1 when nothing was redirected, which tells the destructor to leave stderr alone.
    int saved = -1;
};

ALCdevice* OpenDefaultDevice() {
    // A developer who asked OpenAL Soft for its log wants to read it.
    if (std::getenv("ALSOFT_LOGLEVEL")) return alcOpenDevice(nullptr);
    // Lives until the return value is ready, so the whole opening call runs muted.
    QuietStderr quiet;
    return alcOpenDevice(nullptr);
}

AlSource NewSource() {
    // AL keeps an error until it is read; clearing it makes the check below speak for alGenSources
    // alone.
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) return AlSource();
    // Our sounds are not placed in space: keep them on the listener whatever it does.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    return AlSource(id);
}

ALint StateOf(const AlSource& source) {
    // A missing source reads as never started, so callers can ask about a voice without a source
    // and need no check of their own.
    ALint state = AL_INITIAL;
    if (source) alGetSourcei(source.Id(), AL_SOURCE_STATE, &state);
    return state;
}

// Paused counts as started: such a source still holds a live offset in AL.
bool IsStarted(ALint state) { return state == AL_PLAYING || state == AL_PAUSED; }

// A pitch at or below 0 holds the sound where it is, as on the null backend; AL refuses negatives.
float Rate(float pitch) { return std::max(0.0f, pitch); }

float Gain(bool mute) { return mute ? 0.0f : 1.0f; }

void ApplyVoiceSettings(const AlSource& source, float pitch, bool mute) {
    if (!source) return;
    alSourcef(source.Id(), AL_PITCH, Rate(pitch));
    alSourcef(source.Id(), AL_GAIN, Gain(mute));
}

}  // namespace

void AlcContextDestroyer::operator()(ALCcontext* context) const {
    // A context must not be destroyed while it is current, so it is detached first.
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::Create() {
    // Device before context: on an early return the locals are destroyed in reverse, and a device
    // can only close once its contexts are gone.
    AlcDevicePtr device(OpenDefaultDevice());
    if (!device) return nullptr;
    AlcContextPtr context(alcCreateContext(device.get(), nullptr));
    if (!context || !alcMakeContextCurrent(context.get())) return nullptr;
    return std::make_unique<OpenAlBackend>(std::move(device), std::move(context));
}

OpenAlBackend::OpenAlBackend(AlcDevicePtr device, AlcContextPtr context)
    : device(std::move(device)), context(std::move(context)) {
    // Every al* call goes to the current context: ours, from here on.
    alcMakeContextCurrent(this->context.get());
}

// The members' order releases every source before the buffers they may hold.
OpenAlBackend::~OpenAlBackend() = default;

std::string OpenAlBackend::DeviceName() const {
    const ALCchar* name = alcGetString(device.get(), ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

OpenAlBackend::Voice* OpenAlBackend::Find(VoiceId voice) {
    const auto it = voices.find(voice);
    return it != voices.end() ? &it->second : nullptr;
}

const OpenAlBackend::Voice* OpenAlBackend::Find(VoiceId voice) const {
    const auto it = voices.find(voice);
    return it != voices.end() ? &it->second : nullptr;
}

void OpenAlBackend::PrepareClip(AudioClip& clip) {
    // Cleared first, so each early return below leaves the clip marked as not uploaded.
    clip.handle = 0;
    if (clip.samples.empty() || clip.sampleRate <= 0 || (clip.channels != 1 && clip.channels != 2)) return;
    const std::size_t bytes = clip.samples.size() * sizeof(std::int16_t);
    // alBufferData takes the size as a signed int; a larger one would not survive the cast.
    if (bytes > static_cast<std::size_t>(INT_MAX)) {
        Log::Warning("sound {}: too long to upload ({} bytes)", clip.name, bytes);
        return;
    }
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("sound {}: the audio device has no room for another buffer", clip.name);
        return;
    }
    // Takes ownership before the upload, so a refused upload deletes the buffer on return.
    AlBuffer buffer(id);
    const ALenum format = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(id, format, clip.samples.data(), static_cast<ALsizei>(bytes), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("sound {}: the audio device refused its samples", clip.name);
        return;
    }
    clip.handle = id;
    // The clip holds only the bare name; the buffer itself stays alive until the backend is
    // destroyed.
    buffers.push_back(std::move(buffer));
}

VoiceId OpenAlBackend::CreateVoice() {
    const VoiceId id = nextVoice++;
    Voice& voice = voices[id];
    // Without a source (the device ran out) the voice still takes calls; its own clip stays silent.
    voice.own = NewSource();
    ApplyVoiceSettings(voice.own, voice.pitch, voice.mute);
    return id;
}

// Erasing runs the AlName destructors, which delete the voice's sources and so silence whatever
// they were playing.
void OpenAlBackend::DestroyVoice(VoiceId voice) { voices.erase(voice); }

// Prefers an idle source, then a new one while the pool has room, then the oldest sounding one:
// with start orders 5 to 20 in a full pool, 5 is taken. The result is null only if the pool is
// empty and AL gives no source. The pointer holds until the pool next grows.
OpenAlBackend::OneShot* OpenAlBackend::FreeOneShot(Voice& voice) {
    for (OneShot& shot : voice.oneShots) {
        if (!IsStarted(StateOf(shot.source))) return &shot;
    }
    if (voice.oneShots.size() < kOneShotsPerVoice) {
        if (AlSource source = NewSource()) {
            voice.oneShots.push_back({std::move(source), 0});
            return &voice.oneShots.back();
        }
    }
    // Every source sounds: the oldest is the least missed.
    const auto oldest = std::min_element(voice.oneShots.begin(), voice.oneShots.end(),
                                         [](const OneShot& a, const OneShot& b) { return a.startOrder < b.startOrder; });
    return oldest != voice.oneShots.end() ? &*oldest : nullptr;
}

void OpenAlBackend::PlayOneShot(VoiceId voice, ClipPtr clip) {
    Voice* state = Find(voice);
    if (!state || !clip || !clip->handle) return;
    OneShot* shot = FreeOneShot(*state);
    if (!shot) return;
    const ALuint source = shot->source.Id();
    // The source may be a sounding one taken over, and AL refuses to change the buffer of a
    // playing source.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(clip->handle));
    ApplyVoiceSettings(shot->source, state->pitch, state->mute);
    alSourcePlay(source);
    // One counter serves all voices; only the order within a pool matters.
    shot->startOrder = ++oneShotsStarted;
}

void OpenAlBackend::SetClip(VoiceId voice, ClipPtr clip) {
    Voice* state = Find(voice);
    if (!state) return;
    state->clip = std::move(clip);
    state->heldPosition = 0;
    if (!state->own) return;
    // A source takes a new buffer only when it is not playing.
    alSourceRewind(state->own.Id());
    // Buffer 0 detaches the old sound, both for no clip and for a clip that was never uploaded.
    alSourcei(state->own.Id(), AL_BUFFER, state->clip ? static_cast<ALint>(state->clip->handle) : 0);
}

void OpenAlBackend::Play(VoiceId voice) {
    Voice* state = Find(voice);
    if (!state || !state->own || !state->clip || !state->clip->handle) return;
    const ALint now = StateOf(state->own);
    // alSourcePlay on a playing source would restart it from the beginning.
    if (now == AL_PLAYING) return;
    if (now != AL_PAUSED) {
        // The held offset is used up here, so the next start after the clip runs out begins at 0.
        // A paused source skips this and goes on from AL's own offset.
        const float at = state->heldPosition;
        state->heldPosition = 0;
        // AL keeps an offset set before play and starts from it.
        if (at > 0 && at < state->clip->length) alSourcef(state->own.Id(), AL_SEC_OFFSET, at);
    }
    alSourcePlay(state->own.Id());
}

void OpenAlBackend::Pause(VoiceId voice) {
    const Voice* state = Find(voice);
    if (state && StateOf(state->own) == AL_PLAYING) alSourcePause(state->own.Id());
}

void OpenAlBackend::Resume(VoiceId voice) {
    const Voice* state = Find(voice);
    // The check matters: alSourcePlay would also start a source that is stopped or has not played
    // yet.
    if (state && StateOf(state->own) == AL_PAUSED) alSourcePlay(state->own.Id());
}

void OpenAlBackend::Stop(VoiceId voice) {
    Voice* state = Find(voice);
    if (!state) return;
    state->heldPosition = 0;
    // Rewinding puts the source back to its initial state at offset 0. One-shots only need
    // stopping, since each gets its buffer anew before it plays again.
    if (state->own) alSourceRewind(state->own.Id());
    for (const OneShot& shot : state->oneShots) alSourceStop(shot.source.Id());
}

bool OpenAlBackend::IsPlaying(VoiceId voice) const {
    const Voice* state = Find(voice);
    return state && StateOf(state->own) == AL_PLAYING;
}

bool OpenAlBackend::IsPaused(VoiceId voice) const {
    const Voice* state = Find(voice);
    return state && StateOf(state->own) == AL_PAUSED;
}

float OpenAlBackend::Position(VoiceId voice) const {
    const Voice* state = Find(voice);
    if (!state) return 0;
    if (!IsStarted(StateOf(state->own))) return state->heldPosition;
    ALfloat seconds = 0;
    alGetSourcef(state->own.Id(), AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlBackend::SetPosition(VoiceId voice, float seconds) {
    Voice* state = Find(voice);
    if (!state) return;
    const float length = state->clip ? state->clip->length : seconds;
    // Seeking to 5 in a 3 second clip gives 3; negative values and NaN fail the comparison and
    // give 0.
    float at = seconds > 0 ? std::min(seconds, std::max(0.0f, length)) : 0;
    if (!IsStarted(StateOf(state->own))) {
        // An offset held at the very end is skipped by Play, which then starts from the beginning.
        state->heldPosition = at;
        return;
    }
    // AL takes offsets inside the clip only; the end is where a loop starts over and a sound stops.
    if (at >= length) {
        if (!state->loop) {
            // Position then answers 0, because Play had already cleared the held offset.
            alSourceStop(state->own.Id());
            return;
        }
        at = 0;
    }
    alSourcef(state->own.Id(), AL_SEC_OFFSET, at);
}

// Pitch and mute reach the one-shots already sounding, not only the next ones.
void OpenAlBackend::ApplySettingsToAll(const Voice& voice) {
    ApplyVoiceSettings(voice.own, voice.pitch, voice.mute);
    for (const OneShot& shot : voice.oneShots) ApplyVoiceSettings(shot.source, voice.pitch, voice.mute);
}

void OpenAlBackend::SetPitch(VoiceId voice, float pitch) {
    Voice* state = Find(voice);
    if (!state) return;
    state->pitch = pitch;
    ApplySettingsToAll(*state);
}

void OpenAlBackend::SetMute(VoiceId voice, bool mute) {
    Voice* state = Find(voice);
    if (!state) return;
    state->mute = mute;
    ApplySettingsToAll(*state);
}

void OpenAlBackend::SetLoop(VoiceId voice, bool loop) {
    Voice* state = Find(voice);
    if (!state) return;
    state->loop = loop;
    // Only the own source loops; one-shots run once whatever the flag says.
    if (state->own) alSourcei(state->own.Id(), AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

int OpenAlBackend::PlayingOneShots(VoiceId voice) const {
    const Voice* state = Find(voice);
    if (!state) return 0;
    return static_cast<int>(std::count_if(state->oneShots.begin(), state->oneShots.end(),
                                          [](const OneShot& shot) { return StateOf(shot.source) == AL_PLAYING; }));
}

std::unique_ptr<AudioBackend> MakeBestAudioBackend(const Time& clock) {
    // The clock is used only by the null backend, which keeps a reference to it, so it must
    // outlive that backend.
    if (std::unique_ptr<OpenAlBackend> openAl = OpenAlBackend::Create()) {
        Log::Info("audio: OpenAL on '{}'", openAl->DeviceName());
        return openAl;
    }
    Log::Info("audio: no sound device could be opened; the game plays silent");
    return std::make_unique<NullAudioBackend>(clock);
}
