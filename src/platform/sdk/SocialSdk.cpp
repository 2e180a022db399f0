/*
 * Creates the social SDK service on first request and has Init report completion through a task
 * posted to the main thread.
 */
#include "platform/sdk/SocialSdk.h"

SocialSdk& SocialSdk::Of(Engine& engine) {
    if (SocialSdk* sdk = engine.FindService<SocialSdk>()) return *sdk;
    return engine.AddService<SocialSdk>(engine);
}

void SocialSdk::Init(std::function<void()> onInitComplete) {
    engine.MainThread().Post([this, onInitComplete = std::move(onInitComplete)] {
        initialized = true;
        if (onInitComplete) onInitComplete();
    });
}
