#pragma once
#include "platform/engine/Engine.h"
#include "platform/engine/TypeName.h"

// Base of the process-wide services: one registered instance per type, created on first use when no
// scene provides one, kept across scene changes. A second instance destroys its own object; the
// destruction is deferred, so a subclass's registration code after the base call still runs.
template <typename T>
class Singleton : public Behaviour {
public:
    static bool HasInstance() { return static_cast<bool>(_instance); }

    // The registered instance, or nullptr; never creates one.
    static T* InstanceIfAny() { return _instance.Get(); }

    static T& Instance() {
        if (!_instance) {
            // Its OnCreate registers it.
            Engine::Current().CreateObject(TypeNameOf<T>()).template AddComponent<T>();
        }
        return *_instance;
    }

protected:
    void OnCreate() override { Register(); }
    void OnDestroy() override { Unregister(); }

    virtual void Register() {
        if (_instance) {
            GetEngine().Destroy(Owner());
            return;
        }
        _instance = static_cast<T*>(this);
        GetEngine().DontDestroyOnLoad(Owner());
    }

    virtual void Unregister() {
        if (_instance.Get() == this) _instance.Reset();
    }

private:
    static inline Ref<T> _instance;
};
