#include "app/AudioSetup.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/engine/Engine.h"
#include "services/AudioManager.h"

#include <memory>

namespace {

// The music source's authored clip: a seamless loop. It plays even when the player muted the music,
// so unmuting in the settings brings it back at once.
void StartMusic(Engine& engine) {
    AudioManager& audio = AudioManager::Instance();
    AudioSource* music = audio.musicSource.Get();
    if (!music) return;
    music->SetClip(AudioDevice::Of(engine).LoadClip("Music"));
    music->SetLoop(true);
    music->Play();
}

}  // namespace

void InstallAudio(Engine& engine, bool headless) {
    std::unique_ptr<AudioBackend> backend =
        headless ? std::make_unique<NullAudioBackend>(engine.Clock()) : MakeBestAudioBackend(engine.Clock());
    engine.AddService<AudioDevice>(std::move(backend), engine.Content());
    if (headless) return;

    // Once the first scene exists, so the manager is made the way the game makes it. The engine calls
    // copies of its handlers: the flag lives outside them.
    auto started = std::make_shared<bool>(false);
    engine.onSceneLoaded.push_back([&engine, started](Scene&) {
        if (*started) return;
        *started = true;
        StartMusic(engine);
    });
}
