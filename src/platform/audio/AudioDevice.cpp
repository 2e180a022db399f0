/*
 * Turns a sound's name into a playable clip and finds the engine's audio service. LoadClip reads
 * the file, decodes it, has the backend prepare the clip and then shares it as const. Nothing is
 * cached here, so each call reads the file again.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/WavReader.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/storage/FileStore.h"

#include <optional>
#include <span>
#include <string>

AudioDevice::AudioDevice(std::unique_ptr<AudioBackend> backend, const Resources& content)
    : backend(std::move(backend)), content(content) {}

std::filesystem::path AudioDevice::FileOf(std::string_view name) const {
    return content.Folder() / "sounds" / (std::string(name) + ".wav");
}

ClipPtr AudioDevice::LoadClip(std::string_view name) {
    const std::filesystem::path file = FileOf(name);
    // Missing is an ordinary answer: callers treat a sound that is not there as silence.
    const std::optional<std::string> bytes = FileStore::ReadWholeFile(file);
    if (!bytes) return nullptr;
    // Only a WavError becomes an empty clip; other exceptions pass on to the caller.
    try {
        WavData wav = ReadWav(std::as_bytes(std::span(*bytes)));
        AudioClip clip{std::string(name), wav.Length(), wav.channels, wav.sampleRate, std::move(wav.samples), 0};
        // Must come before the clip turns const, since the backend may write its buffer into
        // `handle`.
        backend->PrepareClip(clip);
        return std::make_shared<const AudioClip>(std::move(clip));
    } catch (const WavError& error) {
        Log::Error("sound {}: {}", file.string(), error.what());
        return nullptr;
    }
}

AudioDevice& AudioDevice::Of(Engine& engine) {
    if (AudioDevice* device = engine.FindService<AudioDevice>()) return *device;
    // Registered on first use, so later calls find this same device. A real one has to be
    // installed before that.
    return engine.AddService<AudioDevice>(std::make_unique<NullAudioBackend>(engine.Clock()), engine.Content());
}
