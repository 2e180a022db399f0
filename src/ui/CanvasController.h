#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

#include <functional>

class UiCanvasLayer;

// Base of the full-screen layers (the HUD, the loading screen). Each registers with the UIManager
// when created, so other code can find it by type.
class CanvasController : public Behaviour {
public:
    Ref<UiCanvasLayer> canvas;               // authored: the canvas on the same object
    std::function<void(bool)> OnToggle;
    bool isQuitting = false;                 // set by the app when it begins to quit

    virtual void Show();
    virtual void Hide();
    bool Enabled() const;

protected:
    void OnCreate() override { Register(); }
    void OnDestroy() override { Unregister(); }
    virtual void Register();
    virtual void Unregister();
};
