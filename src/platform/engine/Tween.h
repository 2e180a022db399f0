#pragma once
#include "platform/engine/Easing.h"
#include "platform/engine/InlineFunction.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <deque>
#include <variant>
#include <vector>

// Fire-and-forget tweens. A tween blends a value from its start to an end over a duration through an
// ease; the engine's TweenRunner advances every live tween once per frame (step 5 of the frame).
//
//   runner.To([&t] { return t.LocalScale(); }, [&t](Vec3 s) { t.SetLocalScale(s); }, Vec3::One(), 0.3f)
//       .SetEase(Ease::OutBack)
//       .SetDelay(0.1f)
//       .SetTarget(object.Life(), &object)
//       .OnComplete([] { Log::Info("popped"); });
//
// - The start value is read from the getter when the tween starts, after its delay.
// - Loops: `count` cycles (-1 forever); Restart jumps back to the start each cycle, Yoyo plays every
//   other cycle backwards, so an even count ends on the start value. The delay comes once.
// - Completion: the final value is set, then OnComplete fires once and the tween is gone. A tween
//   that loops forever never completes on its own.
// - A tween bound to a target dies silently once the target's token expires: no completion and no
//   further setter call.
// - Tweens advance in creation order, so of two tweens on one property the newer one writes last.
// - Callbacks may kill tweens and create new ones. A tween created during an advance first moves on
//   the next one.

enum class LoopType { Restart, Yoyo };

// The default of the usual tween libraries: quick start, gentle stop.
constexpr Ease kDefaultEase = Ease::OutQuad;

class TweenRunner;

// Names one tween. Copyable and cheap; once the tween has finished or been killed every call is a
// no-op, even after its storage has been reused by a newer tween. Must not outlive its runner.
// The setters may be chained before or after the tween starts; a delay set after the start is moot.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle SetEase(Ease ease) const;
    TweenHandle SetEase(Ease ease, float overshootOrAmplitude) const;
    TweenHandle SetEase(Ease ease, float overshootOrAmplitude, float period) const;
    TweenHandle SetDelay(float seconds) const;
    // `count` cycles; a negative count loops forever, 0 counts as 1.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    // Real time instead of game time, so the tween still runs while the time scale is 0.
    TweenHandle SetUnscaledTime(bool unscaled = true) const;
    // Binds the tween to an object's lifetime; `key` (usually the object's address) groups the
    // tweens that TweenRunner::KillTarget(key) ends.
    TweenHandle SetTarget(LifeToken target, const void* key = nullptr) const;
    TweenHandle OnStart(InlineFunction<void()> callback) const;
    // After every value the tween sets.
    TweenHandle OnUpdate(InlineFunction<void()> callback) const;
    TweenHandle OnComplete(InlineFunction<void()> callback) const;

    // Ends the tween where it stands, or with Complete() when `complete` is set.
    void Kill(bool complete = false) const;
    // Jumps to the final value (the end, or the start after an even number of yoyo cycles), fires
    // OnComplete and ends the tween. A tween that has not started yet reads its start value first.
    void Complete() const;
    bool IsActive() const;

private:
    friend class TweenRunner;
    TweenHandle(TweenRunner* runner, uint32_t slot, uint32_t generation)
        : runner(runner), slot(slot), generation(generation) {}

    TweenRunner* runner = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;
};

class TweenRunner {
public:
    TweenRunner() = default;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    TweenHandle To(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float endValue,
                   float duration);
    TweenHandle To(InlineFunction<Vec3()> getter, InlineFunction<void(Vec3)> setter, Vec3 endValue,
                   float duration);
    TweenHandle To(InlineFunction<Color()> getter, InlineFunction<void(Color)> setter, Color endValue,
                   float duration);
    // A float going from `from` to `to`, handed to `onUpdate` every frame.
    TweenHandle Value(float from, float to, float duration, InlineFunction<void(float)> onUpdate);

    // Once per frame. Never allocates: new tweens pay for their storage when they are created.
    void Advance(float scaledDelta, float unscaledDelta);

    // Ends every tween bound to `target` (by SetTarget), or grouped under `key`; returns how many.
    int KillTarget(const LifeToken& target, bool complete = false);
    int KillTarget(const void* key, bool complete = false);
    void KillAll();

    // Tweens that have not finished yet, including those still waiting out their delay.
    int ActiveCount() const;

private:
    friend class TweenHandle;

    template <typename T>
    struct Track {
        InlineFunction<T()> getter;  // empty: `from` is fixed
        InlineFunction<void(T)> setter;
        T from;
        T to;
    };

    // What every advance reads comes first and the callbacks it calls next, so a frame touches as
    // few of a tween's cache lines as it can.
    struct Tween {
        LifeToken target;
        Ease ease = kDefaultEase;
        float overshootOrAmplitude = DefaultOvershootOrAmplitude(kDefaultEase);
        float period = DefaultPeriod(kDefaultEase);
        float duration = 0;
        float delay = 0;    // left to wait before the start
        float elapsed = 0;  // into the current cycle
        int loops = 1;      // -1: forever
        int cycle = 0;      // cycles finished; only its parity matters when looping forever
        LoopType loopType = LoopType::Restart;
        bool hasTarget = false;
        bool unscaled = false;
        bool started = false;
        bool alive = false;
        std::variant<Track<float>, Track<Vec3>, Track<Color>> track;
        InlineFunction<void()> onUpdate;
        InlineFunction<void()> onStart;
        InlineFunction<void()> onComplete;
    };

    struct Slot {
        Tween tween;
        uint32_t generation = 1;
    };

    template <typename T>
    TweenHandle Add(Track<T> track, float duration);
    // The live tween a handle names, or nullptr.
    static Tween* Find(const TweenHandle& handle);

    void Step(Tween& tween, float delta);
    void Start(Tween& tween);
    void Apply(Tween& tween, float t);
    void Finish(Tween& tween);
    void Complete(Tween& tween);
    void Kill(Tween& tween, bool complete);
    void Sweep();
    static bool TargetGone(const Tween& tween) { return tween.hasTarget && tween.target.expired(); }

    // A deque keeps every tween in place while callbacks add more, so a running callback is never
    // moved out from under itself. Dead tweens are swept only after an advance, for the same reason.
    std::deque<Slot> slots;
    // Each slot's key (SetTarget), beside the slots: a kill by key scans this, not every tween.
    std::vector<const void*> targetKeys;
    std::vector<uint32_t> order;      // live slots in creation order
    std::vector<uint32_t> freeSlots;  // these two are reserved past the slot count, so a sweep
    std::vector<uint32_t> dying;      // never allocates
    bool advancing = false;
    bool anyDied = false;
};
