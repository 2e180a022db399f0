#pragma once
#include <memory>
#include <type_traits>
#include <typeinfo>

// A lifetime token: expires when the object it belongs to is destroyed. Tweens, delayed calls and
// routines hold one so that they die with their target.
using LifeToken = std::weak_ptr<const void>;

// Base of everything that lives in a scene (game objects and their behaviours). Destruction is
// deferred by the engine; once carried out, every Ref and LifeToken to the object reads empty.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    LifeToken Life() const { return alive; }
    bool IsAlive() const { return alive != nullptr; }

protected:
    friend class Engine;
    void MarkDead() { alive.reset(); }

private:
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
};

// A weak reference to a scene object: reads empty once the object has been destroyed, so code can
// test it like a pointer and never touch freed memory.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : pointer(object), life(object ? object->Life() : LifeToken{}) {}
    Ref(T& object) : Ref(&object) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return life.expired() ? nullptr : pointer; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* pointer = nullptr;
    LifeToken life;
};

// `object` as a T, or nullptr. A final class has no subclasses, so its exact type decides: a compare
// of type names instead of a dynamic_cast, which on a miss walks the object's whole class tree.
template <typename T, typename Base>
T* DownCast(Base* object) {
    if constexpr (std::is_final_v<T>) {
        return object && typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
    } else {
        return dynamic_cast<T*>(object);
    }
}
