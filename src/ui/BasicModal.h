#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <functional>

class RectTransform;
class UiImage;

enum class ModalAppearType : int32_t { FromBottom = 0, FromCenter = 1 };

// Base of every pop-up window: the entrance and exit animation, the dimming backdrop and the
// show/hide notification. Hidden → shown → dismissing → hidden (or destroyed); Show and Hide are
// ignored while dismissing.
class BasicModal : public Behaviour {
public:
    // Canvas y points down: a panel "below the screen" sits one screen height lower.
    static constexpr float kOffScreenY = 1920;

    ModalAppearType appearType = ModalAppearType::FromCenter;  // authored
    bool destroyOnHide = false;                                // authored
    std::function<void(bool)> onToggle;
    Ref<UiImage> backdrop;     // authored
    Ref<RectTransform> modal;  // authored: the panel that moves or scales
    float backdropAlpha = 0.5f;

    virtual void Show();
    virtual void Hide();
    bool IsActive() const;
    bool WillDismiss() const { return willDismiss; }

protected:
    bool willDismiss = false;

private:
    void FadeBackdrop(float alpha);
};
