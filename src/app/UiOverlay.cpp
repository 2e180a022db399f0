/*
 * Registers a draw callback with the renderer; each call has the UI system fill one reused list,
 * which is then painted into the viewport.
 */
#include "app/UiOverlay.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"

#include <string>

UiOverlay::UiOverlay(Engine& engine, Renderer& renderer)
    : engine(engine), renderer(renderer), uiRenderer(engine.Content().Folder()) {
    std::string error;
    font = Font::LoadUiFont({}, error);
    if (!font) {
        Log::Error("the HUD is not drawn: {}", error);
        return;
    }
    renderer.SetOverlay([this](PixelRect viewport) { Draw(viewport); });
}

// The callback captures `this`, so it is dropped before the members it uses are destroyed.
UiOverlay::~UiOverlay() { renderer.SetOverlay(nullptr); }

void UiOverlay::Draw(PixelRect viewport) {
    UiSystem* ui = UiSystem::Find(engine);
    if (!ui) return;
    ui->SetScreen(UiCanvas::ForDrawable(viewport.width, viewport.height));
    list.Clear();
    // `font` is set here: the callback is registered only after it loads.
    ui->Build(list, *font);
    uiRenderer.Draw(list, viewport);
}
