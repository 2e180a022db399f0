/*
 * Animates values over time by blending from a start to an end value and passing the result to a
 * setter. To and Value place a tween in a slot through Add, and handles reach it again through
 * Find. Advance steps the tweens in the order they were added, and Step leads through Start, Apply
 * and Finish. Callbacks may create, kill or complete tweens while this goes on, so an ended tween
 * just loses its alive flag and sets anyDied; Sweep frees its slot after the loop. Tween
 * references are held across callbacks, so slots must keep its elements in place as it grows.
 */
#include "platform/engine/Tween.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

namespace {

// std::lerp lands exactly on `b` at t = 1, so a finished tween sits precisely on its end value.
float Blend(float a, float b, float t) { return std::lerp(a, b, t); }
Vec3 Blend(Vec3 a, Vec3 b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}
Color Blend(Color a, Color b, float t) {
    return {std::lerp(a.r, b.r, t), std::lerp(a.g, b.g, t), std::lerp(a.b, b.b, t), std::lerp(a.a, b.a, t)};
}

// Compares ownership rather than the objects pointed at, so two tokens of one object still match
// after that object has died.
bool SameOwner(const LifeToken& a, const LifeToken& b) { return !a.owner_before(b) && !b.owner_before(a); }

}  // namespace

// --- the handle ----------------------------------------------------------------------------------

TweenHandle TweenHandle::SetEase(Ease ease) const {
    // Also puts overshoot and period back to this ease's defaults, dropping values set by an
    // earlier call.
    return SetEase(ease, DefaultOvershootOrAmplitude(ease), DefaultPeriod(ease));
}

TweenHandle TweenHandle::SetEase(Ease ease, float overshootOrAmplitude) const {
    return SetEase(ease, overshootOrAmplitude, DefaultPeriod(ease));
}

TweenHandle TweenHandle::SetEase(Ease ease, float overshootOrAmplitude, float period) const {
    if (auto* tween = TweenRunner::Find(*this)) {
        tween->ease = ease;
        tween->overshootOrAmplitude = overshootOrAmplitude;
        tween->period = period;
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    auto* tween = TweenRunner::Find(*this);
    // Once the tween has started its delay is used up, so a later change is ignored. Negative
    // delays become 0.
    if (tween && !tween->started) tween->delay = std::max(seconds, 0.0f);
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (auto* tween = TweenRunner::Find(*this)) {
        // Any negative count means endless and is stored as -1; 0 is raised to 1, since a tween
        // plays at least once.
        tween->loops = count < 0 ? -1 : std::max(count, 1);
        tween->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetUnscaledTime(bool unscaled) const {
    if (auto* tween = TweenRunner::Find(*this)) tween->unscaled = unscaled;
    return *this;
}

TweenHandle TweenHandle::SetTarget(LifeToken target, const void* key) const {
    if (auto* tween = TweenRunner::Find(*this)) {
        // Even an empty token counts: it comes from an object that is already gone.
        tween->target = std::move(target);
        tween->hasTarget = true;
        // targetKeys runs parallel to slots, and Sweep clears the key when the slot is freed.
        runner->targetKeys[slot] = key;
    }
    return *this;
}

TweenHandle TweenHandle::OnStart(InlineFunction<void()> callback) const {
    if (auto* tween = TweenRunner::Find(*this)) tween->onStart = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(InlineFunction<void()> callback) const {
    if (auto* tween = TweenRunner::Find(*this)) tween->onUpdate = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnComplete(InlineFunction<void()> callback) const {
    if (auto* tween = TweenRunner::Find(*this)) tween->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (auto* tween = TweenRunner::Find(*this)) runner->Kill(*tween, complete);
}

void TweenHandle::Complete() const {
    if (auto* tween = TweenRunner::Find(*this)) runner->Complete(*tween);
}

bool TweenHandle::IsActive() const {
    const auto* tween = TweenRunner::Find(*this);
    // A tween whose target has died counts as inactive at once, even before Step notices and kills
    // it.
    return tween && !TweenRunner::TargetGone(*tween);
}

// --- creating ------------------------------------------------------------------------------------

TweenHandle TweenRunner::To(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float endValue,
                            float duration) {
    if (!getter || !setter) {
        Log::Error("tween: a float tween needs both a getter and a setter");
        return {};
    }
    // The 0 is a placeholder: Start overwrites it with what the getter returns.
    return Add(Track<float>{std::move(getter), std::move(setter), 0, endValue}, duration);
}

TweenHandle TweenRunner::To(InlineFunction<Vec3()> getter, InlineFunction<void(Vec3)> setter, Vec3 endValue,
                            float duration) {
    if (!getter || !setter) {
        Log::Error("tween: a Vec3 tween needs both a getter and a setter");
        return {};
    }
    return Add(Track<Vec3>{std::move(getter), std::move(setter), {}, endValue}, duration);
}

TweenHandle TweenRunner::To(InlineFunction<Color()> getter, InlineFunction<void(Color)> setter, Color endValue,
                            float duration) {
    if (!getter || !setter) {
        Log::Error("tween: a colour tween needs both a getter and a setter");
        return {};
    }
    return Add(Track<Color>{std::move(getter), std::move(setter), {}, endValue}, duration);
}

TweenHandle TweenRunner::Value(float from, float to, float duration, InlineFunction<void(float)> onUpdate) {
    if (!onUpdate) {
        Log::Error("tween: a value tween needs an update callback");
        return {};
    }
    // With no getter, Start leaves `from` as given here.
    return Add(Track<float>{{}, std::move(onUpdate), from, to}, duration);
}

template <typename T>
TweenHandle TweenRunner::Add(Track<T> track, float duration) {
    // Reuses the slot freed last, or grows slots and targetKeys together so that one index serves
    // both. A reused slot was reset by Sweep, so just the track, duration and alive flag need
    // setting here.
    uint32_t index;
    if (freeSlots.empty()) {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        targetKeys.push_back(nullptr);
        // Keeps room in freeSlots for the index of every slot, so that Sweep can hand slots back
        // without growing it. When a third slot meets room for two, space for six is reserved.
        if (freeSlots.capacity() < slots.size()) {
            freeSlots.reserve(2 * slots.size());
            dying.reserve(2 * slots.size());
        }
    } else {
        index = freeSlots.back();
        freeSlots.pop_back();
    }
    Slot& slot = slots[index];
    slot.tween.track = std::move(track);
    slot.tween.duration = std::max(duration, 0.0f);
    slot.tween.alive = true;
    order.push_back(index);
    return {this, index, slot.generation};
}

TweenRunner::Tween* TweenRunner::Find(const TweenHandle& handle) {
    if (!handle.runner || handle.slot >= handle.runner->slots.size()) return nullptr;
    Slot& slot = handle.runner->slots[handle.slot];
    // Sweep raises the generation when it frees a slot, so an old handle does not reach the tween
    // that moved in later. A tween that has ended but is not yet swept is refused by its alive
    // flag.
    return slot.generation == handle.generation && slot.tween.alive ? &slot.tween : nullptr;
}

// --- running -------------------------------------------------------------------------------------

void TweenRunner::Advance(float scaledDelta, float unscaledDelta) {
    assert(!advancing && "tweens advanced from inside a tween callback");
    advancing = true;
    // Tweens created by callbacks land behind `count` and wait for the next frame.
    const size_t count = order.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& tween = slots[order[i]].tween;
        if (!tween.alive) continue;
        try {
            Step(tween, tween.unscaled ? unscaledDelta : scaledDelta);
        } catch (const std::exception& e) {
            // A failing callback ends its tween; the frame goes on.
            Log::Error("tween failed: {}", e.what());
            Kill(tween, false);
        } catch (...) {
            Log::Error("tween failed");
            Kill(tween, false);
        }
    }
    advancing = false;
    // Sweeping has to wait for the end of the loop, because it shortens `order` and would shift
    // the indices still to be visited.
    if (anyDied) Sweep();
}

void TweenRunner::Step(Tween& tween, float delta) {
    if (TargetGone(tween)) {
        Kill(tween, false);
        return;
    }
    if (!tween.started) {
        // With a delay of 0.05 and frames of 0.02, the delay falls to 0.03, 0.01 and then -0.01;
        // the tween starts in that third frame with 0.01 already to play. With no delay, the whole
        // frame counts.
        tween.delay -= delta;
        if (tween.delay > 0) return;
        delta = -tween.delay;  // what is left of this frame after the delay ran out
        tween.delay = 0;
        Start(tween);
        // The getter or OnStart may have killed it.
        if (!tween.alive) return;
    }
    // Handled apart because the phase below divides by the duration. An endless tween of no length
    // sets its end value again each frame; a counted one finishes straight away.
    if (tween.duration <= 0) {
        if (tween.loops < 0) {
            Apply(tween, 1);
        } else {
            Finish(tween);
        }
        return;
    }
    tween.elapsed += delta;
    if (tween.elapsed >= tween.duration) {
        // One long frame may pass several cycle ends.
        const double cycles = std::floor(double(tween.elapsed) / tween.duration);
        // With duration 0.5 and elapsed 1.3, two cycles have passed. A tween of 2 loops finishes
        // here; one of 3 goes on in cycle 2 with 0.3 elapsed, a phase of 0.6.
        if (tween.loops >= 0 && tween.cycle + cycles >= tween.loops) {
            Finish(tween);
            return;
        }
        tween.elapsed = std::fmod(tween.elapsed, tween.duration);
        // An endless tween keeps just whether its cycle is odd or even, which is what Yoyo needs,
        // so the counter cannot overflow however long it runs.
        tween.cycle = tween.loops >= 0 ? tween.cycle + int(cycles)
                                       : (tween.cycle + int(std::fmod(cycles, 2.0))) % 2;
    }
    Apply(tween, tween.elapsed / tween.duration);
}

void TweenRunner::Start(Tween& tween) {
    tween.started = true;
    // The start value is read now, after the delay, so the tween sets off from wherever the value
    // has got to by then.
    std::visit([](auto& track) { if (track.getter) track.from = track.getter(); }, tween.track);
    if (tween.onStart) {
        // Moved to a local first, so a callback that sets a new OnStart does not destroy itself
        // while running.
        const auto onStart = std::move(tween.onStart);
        tween.onStart = nullptr;
        onStart();
    }
}

void TweenRunner::Apply(Tween& tween, float phase) {
    const bool backwards = tween.loopType == LoopType::Yoyo && tween.cycle % 2 == 1;
    // A Yoyo tween plays its odd cycles in reverse: phase 0.25 becomes t = 0.75. The ease is
    // applied after the flip, so the way back retraces the same curve.
    const float t = backwards ? 1 - phase : phase;
    const float eased = Evaluate(tween.ease, t, tween.overshootOrAmplitude, tween.period);
    std::visit([eased](auto& track) { track.setter(Blend(track.from, track.to, eased)); }, tween.track);
    // The setter may have killed the tween, in which case OnUpdate is skipped.
    if (tween.alive && tween.onUpdate) {
        // Held aside while it runs, so the callback may replace itself.
        auto onUpdate = std::move(tween.onUpdate);
        tween.onUpdate = nullptr;
        onUpdate();
        if (!tween.onUpdate) tween.onUpdate = std::move(onUpdate);
    }
}

void TweenRunner::Finish(Tween& tween) {
    // The last cycle decides where the tween rests: Yoyo with 2 loops ends in cycle 1, back at its
    // start, and with 3 loops at its end value. An endless tween that is completed by hand rests
    // on its end value.
    tween.cycle = tween.loops > 0 ? tween.loops - 1 : 0;
    Apply(tween, 1);
    if (!tween.alive) return;  // killed by its own setter or OnUpdate
    // Cleared before OnComplete runs, so inside that callback the tween's handle is already
    // inactive and killing or completing it again does nothing.
    tween.alive = false;
    anyDied = true;
    if (tween.onComplete) {
        const auto onComplete = std::move(tween.onComplete);
        tween.onComplete = nullptr;
        onComplete();
    }
}

void TweenRunner::Complete(Tween& tween) {
    if (!tween.alive) return;
    if (TargetGone(tween)) {
        Kill(tween, false);
        return;
    }
    // Completing during the delay skips the rest of it, but the start value is still read and
    // OnStart still runs before the end value is applied.
    if (!tween.started) {
        Start(tween);
        if (!tween.alive) return;
    }
    Finish(tween);
}

void TweenRunner::Kill(Tween& tween, bool complete) {
    if (complete) {
        Complete(tween);
    } else if (tween.alive) {
        // A plain kill leaves the value where it is and does not call OnComplete. The slot stays
        // taken until the next Sweep.
        tween.alive = false;
        anyDied = true;
    }
}

void TweenRunner::Sweep() {
    // Reset first, so that a tween killed by a destructor further down sets it again and is picked
    // up by the next sweep.
    anyDied = false;
    std::erase_if(order, [this](uint32_t index) {
        if (slots[index].tween.alive) return false;
        dying.push_back(index);
        return true;
    });
    // Dropping a tween's callbacks runs their captures' destructors, which may be any code, so the
    // slots are reset only once nothing is being iterated.
    while (!dying.empty()) {
        const uint32_t index = dying.back();
        dying.pop_back();
        Slot& slot = slots[index];
        // Raised before the reset, so handles to the old tween already fail while its callbacks
        // are being destroyed.
        ++slot.generation;
        slot.tween = Tween{};
        targetKeys[index] = nullptr;
        // Freed last: a tween created by one of those destructors must not be given this slot
        // while it is still being reset.
        freeSlots.push_back(index);
    }
}

// --- killing by target ---------------------------------------------------------------------------

int TweenRunner::KillTarget(const LifeToken& target, bool complete) {
    int killed = 0;
    const size_t count = order.size();  // tweens started by completions here are not ours to kill
    for (size_t i = 0; i < count; ++i) {
        Tween& tween = slots[order[i]].tween;
        // Tweens without a target are passed over, as an empty token passed in would otherwise
        // match their empty one.
        if (!tween.alive || !tween.hasTarget || !SameOwner(tween.target, target)) continue;
        Kill(tween, complete);
        ++killed;
    }
    return killed;
}

int TweenRunner::KillTarget(const void* key, bool complete) {
    // Slots without a key hold null, so a null key would match tweens that have no target.
    if (!key) return 0;
    int killed = 0;
    const size_t count = order.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = order[i];
        if (targetKeys[index] != key) continue;
        Tween& tween = slots[index].tween;
        // The key outlives its tween until Sweep, so a match may already be dead and must not be
        // counted.
        if (!tween.alive) continue;
        Kill(tween, complete);
        ++killed;
    }
    return killed;
}

void TweenRunner::KillAll() {
    // No callback runs on a plain kill, so `order` cannot change under this loop. Slots are freed
    // by the Sweep in the next Advance, or in the current one when called from a callback.
    for (const uint32_t index : order) Kill(slots[index].tween, false);
}

int TweenRunner::ActiveCount() const {
    return int(std::count_if(order.begin(), order.end(), [this](uint32_t index) {
        const Tween& tween = slots[index].tween;
        // Leaves out tweens whose target has died but which Step has not killed yet, in line with
        // TweenHandle::IsActive.
        return tween.alive && !TargetGone(tween);
    }));
}
