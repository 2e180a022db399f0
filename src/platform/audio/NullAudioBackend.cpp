/*
 * Simulates playback by arithmetic instead of mixing: a voice holds a position, the real time at
 * which that position was true and a pitch, and queries work out the rest from the clock, so
 * nothing has to tick. Calls that change a voice's clip, state, position, pitch or loop flag first
 * write back its settled copy, which counts the time gone by under the old settings. One-shots sit
 * in a separate history, tied to their voice only by id. An unknown id is ignored by the setters
 * and answered with a default by the queries.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace {

// A pitch at or below 0 holds the sound where it is rather than playing it backwards.
double Rate(float pitch) { return std::max(0.0, static_cast<double>(pitch)); }

}  // namespace

double NullAudioBackend::Now() const { return clock.realTime; }

NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) {
    const auto it = voices.find(voice);
    return it != voices.end() ? &it->second : nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    const auto it = voices.find(voice);
    return it != voices.end() ? &it->second : nullptr;
}

// Works on a copy, so const queries can use it without storing anything. Position 2 at time 10
// with pitch 1.5 is 2 + 4 * 1.5 = 8 at time 14; in a 5 second clip that becomes 3 when looping,
// else stopped at 0.
NullAudioBackend::Voice NullAudioBackend::Settled(const Voice& voice) const {
    Voice settled = voice;
    // Moved forward for stopped and paused voices too; otherwise the time spent paused would count
    // as played after a resume.
    settled.since = Now();
    if (voice.state != State::Playing || !voice.clip) return settled;
    settled.position += (settled.since - voice.since) * Rate(voice.pitch);
    const double length = voice.clip->length;
    if (settled.position >= length) {
        // fmod by a zero length gives NaN, so an empty clip stops even when it loops.
        if (voice.loop && length > 0) {
            settled.position = std::fmod(settled.position, length);
        } else {
            settled.state = State::Stopped;
            settled.position = 0;
        }
    }
    return settled;
}

void NullAudioBackend::SettleOneShot(OneShot& shot) const {
    const double now = Now();
    // Capped at the clip's length, since the clock may have run well past the end.
    shot.played = std::min(shot.length, shot.played + (now - shot.since) * Rate(shot.pitch));
    shot.since = now;
}

void NullAudioBackend::PrepareClip(AudioClip& /*clip*/) { ++preparedClips; }

VoiceId NullAudioBackend::CreateVoice() {
    // Ids count up from 1 and are not reused, which leaves 0 free to mean no voice.
    const VoiceId id = nextVoice++;
    voices.emplace(id, Voice{});
    return id;
}

void NullAudioBackend::DestroyVoice(VoiceId voice) {
    // One-shots outlive the voice in the history, so erasing the voice alone would leave them
    // counted as playing.
    Stop(voice);
    voices.erase(voice);
}

void NullAudioBackend::PlayOneShot(VoiceId voice, ClipPtr clip) {
    // Trimming shifts the remaining entries, so a reference taken from OneShots() does not hold
    // across this call.
    const Voice* state = Find(voice);
    if (!state || !clip) return;
    const double now = Now();
    // A long headless run plays thousands of effects: keep a recent window, not all of them.
    if (oneShots.size() >= kOneShotHistory) oneShots.erase(oneShots.begin(), oneShots.begin() + kOneShotHistory / 2);
    oneShots.push_back({clip->name, voice, now, state->pitch, clip->length, 0, now, false});
}

void NullAudioBackend::SetClip(VoiceId voice, ClipPtr clip) {
    Voice* state = Find(voice);
    if (!state) return;
    *state = Settled(*state);
    state->clip = std::move(clip);
    state->state = State::Stopped;
    state->position = 0;
}

void NullAudioBackend::Play(VoiceId voice) {
    Voice* state = Find(voice);
    if (!state || !state->clip) return;
    *state = Settled(*state);
    // SetPosition may park a voice exactly at the end; playing from there starts over.
    if (state->position >= state->clip->length) state->position = 0;
    state->state = State::Playing;
}

void NullAudioBackend::Pause(VoiceId voice) {
    Voice* state = Find(voice);
    if (!state) return;
    *state = Settled(*state);
    // Settled first, so a clip that has already run out is stopped here and cannot become paused.
    if (state->state == State::Playing) state->state = State::Paused;
}

void NullAudioBackend::Resume(VoiceId voice) {
    Voice* state = Find(voice);
    if (!state) return;
    *state = Settled(*state);
    if (state->state == State::Paused) state->state = State::Playing;
}

void NullAudioBackend::Stop(VoiceId voice) {
    Voice* state = Find(voice);
    if (!state) return;
    *state = Settled(*state);
    state->state = State::Stopped;
    state->position = 0;
    for (OneShot& shot : oneShots) {
        // One-shots that ended by themselves keep stopped false; the flag marks those cut short.
        if (shot.voice != voice || !IsPlaying(shot)) continue;
        SettleOneShot(shot);
        shot.stopped = true;
    }
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* state = Find(voice);
    return state && Settled(*state).state == State::Playing;
}

bool NullAudioBackend::IsPaused(VoiceId voice) const {
    const Voice* state = Find(voice);
    // No settling needed: the passing of time never moves a voice into or out of Paused.
    return state && state->state == State::Paused;
}

float NullAudioBackend::Position(VoiceId voice) const {
    const Voice* state = Find(voice);
    return state ? static_cast<float>(Settled(*state).position) : 0;
}

void NullAudioBackend::SetPosition(VoiceId voice, float seconds) {
    Voice* state = Find(voice);
    if (!state) return;
    *state = Settled(*state);
    // Without a clip there is no upper limit, only the floor at 0.
    const double length = state->clip ? state->clip->length : seconds;
    state->position = std::clamp(static_cast<double>(seconds), 0.0, std::max(0.0, length));
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
    Voice* state = Find(voice);
    if (!state) return;
    *state = Settled(*state);
    state->pitch = pitch;
    // A 10 second one-shot that ran 4 seconds at pitch 1 has 6 left; at pitch 2 they take 3.
    for (OneShot& shot : oneShots) {
        if (shot.voice != voice || !IsPlaying(shot)) continue;
        SettleOneShot(shot);
        shot.pitch = pitch;
    }
}

void NullAudioBackend::SetMute(VoiceId voice, bool mute) {
    if (Voice* state = Find(voice)) state->mute = mute;
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    Voice* state = Find(voice);
    if (!state) return;
    *state = Settled(*state);
    state->loop = loop;
}

int NullAudioBackend::OneShotCount(std::string_view clip) const {
    return static_cast<int>(
        std::count_if(oneShots.begin(), oneShots.end(), [&](const OneShot& s) { return s.clip == clip; }));
}

bool NullAudioBackend::IsPlaying(const OneShot& shot) const {
    if (shot.stopped) return false;
    // Strictly less, so a one-shot is over at exactly its length, and an empty clip never counts
    // as playing.
    return shot.played + (Now() - shot.since) * Rate(shot.pitch) < shot.length;
}

int NullAudioBackend::PlayingOneShots(VoiceId voice) const {
    return static_cast<int>(std::count_if(oneShots.begin(), oneShots.end(),
                                          [&](const OneShot& s) { return s.voice == voice && IsPlaying(s); }));
}

float NullAudioBackend::Pitch(VoiceId voice) const {
    const Voice* state = Find(voice);
    return state ? state->pitch : 1;
}

bool NullAudioBackend::IsMuted(VoiceId voice) const {
    const Voice* state = Find(voice);
    return state && state->mute;
}

bool NullAudioBackend::IsLooping(VoiceId voice) const {
    const Voice* state = Find(voice);
    return state && state->loop;
}
