#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

class UiLabel;

// The mark on a rewarded button: "watch an ad", or the skip-ad tokens that will be spent instead.
class SkipAdIcon : public Behaviour {
public:
    Ref<GameObject> adIcon;             // authored
    Ref<GameObject> skipAdsIcon;        // authored
    Ref<UiLabel> skipAdsAmountLabel;    // authored

    void UpdateView();

protected:
    void Start() override { UpdateView(); }
};
