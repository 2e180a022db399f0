/*
 * Links the no-connection window to the connection manager in both directions. Retry starts a
 * probe, and the result returns through onPinged to OnPing, which either enters the loading scene
 * and hides the window or shakes the retry button.
 */
#include "services/NoWifiModal.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Shake.h"
#include "platform/ui/RectTransform.h"
#include "services/ConnectionManager.h"
#include "services/SceneMaster.h"

void NoWifiModal::OnEnable() {
    // Enabling again must not install the handler a second time.
    if (listening) return;
    listening = true;
    const Ref<NoWifiModal> self(this);
    ConnectionManager::Instance().onPinged = [self](bool isConnected) {
        if (self) self->OnPing(isConnected);
    };
}

void NoWifiModal::Retry() { ConnectionManager::Instance().CheckConnection(); }

void NoWifiModal::OnPing(bool isConnected) {
    if (isConnected) {
        SceneMaster::EnterScene(GameScene::Loading);
        Hide();
        return;
    }
    // A shake still running jumps to its end, the button's rest, so the new one starts from there.
    if (shakeTween.IsActive()) shakeTween.Complete();
    RectTransform* button = retryButton ? retryButton->GetComponent<RectTransform>() : nullptr;
    if (!button) return;
    const Ref<RectTransform> target(button);
    // Offsets are added to this fixed rest, not to the current position, so they never add up:
    // from a rest of 40, offsets 5 and -3 give 45 and 37.
    const float restX = button->anchoredPosition.x;
    shakeTween = DoShake(GetEngine().Tweens(), ShakeSettings{}, GetEngine().GetRandom(), [target, restX](float offset) {
                     if (target) target->anchoredPosition.x = restX + offset;
                 }).SetTarget(button->Life(), button);
}
