#pragma once
#include "platform/engine/Engine.h"

#include <functional>

// The social SDK role: initialisation only. The desktop one has nothing to set up; it reports
// initialised on a later frame, as a real SDK's callback would, and every call reports again.
class SocialSdk : public EngineService {
public:
    explicit SocialSdk(Engine& engine) : engine(engine) {}
    static SocialSdk& Of(Engine& engine);

    virtual void Init(std::function<void()> onInitComplete);
    bool IsInitialized() const { return initialized; }

protected:
    Engine& engine;
    bool initialized = false;
};
