#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

template <typename Signature, std::size_t Capacity = 48>
class InlineFunction;

namespace inline_function_detail {
template <typename T>
struct IsNullable : std::bool_constant<std::is_pointer_v<T> || std::is_member_pointer_v<T>> {};
template <typename Signature>
struct IsNullable<std::function<Signature>> : std::true_type {};
template <typename Signature, std::size_t Capacity>
struct IsNullable<InlineFunction<Signature, Capacity>> : std::true_type {};
}  // namespace inline_function_detail

// A move-only callable like std::function that keeps its target inside itself. The callbacks of
// tweens and delayed calls capture a few pointers and Refs, which std::function would put in a heap
// block on every kill; here they fit in `Capacity` bytes. A larger target still works and takes one
// block, as std::function would. An empty std::function or null pointer makes an empty one.
template <typename R, typename... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
    InlineFunction(F&& target) {
        using Target = std::decay_t<F>;
        if constexpr (inline_function_detail::IsNullable<Target>::value) {
            if (!target) return;
        }
        if constexpr (kFitsInside<Target>) {
            ::new (static_cast<void*>(storage)) Target(std::forward<F>(target));
            ops = &kInsideOps<Target>;
        } else {
            ::new (static_cast<void*>(storage)) Target*(new Target(std::forward<F>(target)));
            ops = &kOutsideOps<Target>;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops != nullptr; }

    R operator()(Args... args) const {
        if (!ops) throw std::bad_function_call();
        return ops->invoke(storage, std::forward<Args>(args)...);
    }

    // Whether a callable of type F is kept inside, without a heap block.
    template <typename F>
    static constexpr bool FitsInside() {
        return kFitsInside<std::decay_t<F>>;
    }

private:
    struct Ops {
        R (*invoke)(void* target, Args&&... args);
        void (*moveTo)(void* from, void* to) noexcept;  // and destroys `from`
        void (*destroy)(void* target) noexcept;
    };

    template <typename T>
    static constexpr bool kFitsInside =
        sizeof(T) <= Capacity && alignof(T) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<T>;

    template <typename T>
    static constexpr Ops kInsideOps = {
        [](void* target, Args&&... args) -> R { return std::invoke(*static_cast<T*>(target), std::forward<Args>(args)...); },
        [](void* from, void* to) noexcept {
            ::new (to) T(std::move(*static_cast<T*>(from)));
            static_cast<T*>(from)->~T();
        },
        [](void* target) noexcept { static_cast<T*>(target)->~T(); },
    };

    template <typename T>
    static constexpr Ops kOutsideOps = {
        [](void* target, Args&&... args) -> R { return std::invoke(**static_cast<T**>(target), std::forward<Args>(args)...); },
        [](void* from, void* to) noexcept { ::new (to) T*(*static_cast<T**>(from)); },
        [](void* target) noexcept { delete *static_cast<T**>(target); },
    };

    void TakeFrom(InlineFunction& other) noexcept {
        if (!other.ops) return;
        other.ops->moveTo(other.storage, storage);
        ops = std::exchange(other.ops, nullptr);
    }

    void Reset() noexcept {
        if (ops) std::exchange(ops, nullptr)->destroy(storage);
    }

    alignas(std::max_align_t) mutable std::byte storage[Capacity];
    const Ops* ops = nullptr;
};
