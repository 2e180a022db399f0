/*
 * Keeps the enabled UI layers in one list per engine, held by a service made on first use. Layers
 * append themselves when enabled and leave when disabled, which gives the list its enable order.
 */
#include "platform/ui/UiCanvasLayer.h"

#include "platform/engine/Engine.h"

#include <algorithm>
#include <vector>

namespace {
struct EnabledLayers : EngineService {
    std::vector<Ref<UiCanvasLayer>> layers;
};

EnabledLayers& LayersOf(Engine& engine) {
    if (EnabledLayers* found = engine.FindService<EnabledLayers>()) return *found;
    return engine.AddService<EnabledLayers>();
}
}  // namespace

// The span looks straight into the list, so enabling or disabling a layer while walking it can
// invalidate it.
std::span<const Ref<UiCanvasLayer>> UiCanvasLayer::AllEnabled(Engine& engine) { return LayersOf(engine).layers; }

void UiCanvasLayer::OnEnable() {
    std::vector<Ref<UiCanvasLayer>>& layers = LayersOf(GetEngine()).layers;
    // Destroyed layers leave empty references behind; drop them while we are here.
    std::erase_if(layers, [](const Ref<UiCanvasLayer>& layer) { return !layer; });
    layers.emplace_back(this);
}

void UiCanvasLayer::OnDisable() {
    std::vector<Ref<UiCanvasLayer>>& layers = LayersOf(GetEngine()).layers;
    std::erase_if(layers, [this](const Ref<UiCanvasLayer>& layer) { return !layer || layer.Get() == this; });
}
