#pragma once
#include "platform/engine/Tween.h"
#include "ui/BasicModal.h"

class GameObject;

// The no-connection window. Its retry button asks the connection monitor for a probe; a probe that
// fails shakes the button, one that succeeds goes back to start-up.
class NoWifiModal : public BasicModal {
public:
    Ref<GameObject> retryButton;  // authored: bound to Retry

    void Retry();
    void OnPing(bool isConnected);
    bool IsShaking() const { return shakeTween.IsActive(); }

protected:
    void OnEnable() override;

private:
    TweenHandle shakeTween;
    bool listening = false;
};
