#pragma once
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"

#include <filesystem>
#include <memory>
#include <string_view>

// The engine's sound output: the backend chosen at start-up and the loading of clips from the content
// folder. Start-up installs a real backend with engine.AddService<AudioDevice>(backend, content)
// before any source plays; without one the engine gets the null backend.
class AudioDevice : public EngineService {
public:
    AudioDevice(std::unique_ptr<AudioBackend> backend, const Resources& content);

    AudioBackend& Backend() const { return *backend; }

    // The clip in <content>/sounds/<name>.wav, or empty when there is none. A file that cannot be
    // decoded is logged and counts as none, so a broken sound never stops the game.
    ClipPtr LoadClip(std::string_view name);
    std::filesystem::path FileOf(std::string_view name) const;

    // The engine's device, the null one when start-up installed none.
    static AudioDevice& Of(Engine& engine);

private:
    std::unique_ptr<AudioBackend> backend;
    const Resources& content;
};
