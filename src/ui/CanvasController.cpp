/*
 * Switches a full-screen layer on and off and enters it in the UIManager's canvas list. The
 * registry's own add and remove methods are defined here too, beside the Register and Unregister
 * that call them.
 */
#include "ui/CanvasController.h"

#include "platform/ui/UiCanvasLayer.h"
#include "ui/UIManager.h"

#include <algorithm>

void CanvasController::Show() {
    if (UiCanvasLayer* layer = canvas.Get()) layer->SetEnabled(true);
    // Called even when no layer is set or it was already enabled.
    if (OnToggle) OnToggle(true);
}

void CanvasController::Hide() {
    if (UiCanvasLayer* layer = canvas.Get()) layer->SetEnabled(false);
    if (OnToggle) OnToggle(false);
}

bool CanvasController::Enabled() const {
    const UiCanvasLayer* layer = canvas.Get();
    return layer && layer->Enabled();
}

void CanvasController::Register() { UIManager::Instance().RegisterCanvas(this); }

void CanvasController::Unregister() {
    // While quitting the registry may already be gone.
    if (isQuitting) return;
    if (UIManager* registry = UIManager::InstanceIfAny()) registry->UnregisterCanvas(this);
}

// Duplicates are not filtered: a canvas registered twice needs two UnregisterCanvas calls, as each
// erases one entry.
void UIManager::RegisterCanvas(CanvasController* canvas) { canvases.emplace_back(canvas); }

void UIManager::UnregisterCanvas(CanvasController* canvas) {
    if (!canvas || !canvas->IsAlive()) {
        Log::Info("Is null, skipping");
        return;
    }
    auto it = std::find_if(canvases.begin(), canvases.end(), [&](const Ref<CanvasController>& e) { return e.Get() == canvas; });
    if (it == canvases.end()) {
        Log::Info("Does not include, skipping");
        return;
    }
    canvases.erase(it);
}
