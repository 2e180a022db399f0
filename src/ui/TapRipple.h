#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <vector>

class UiImage;

// Shows where a tap on the play field landed: a pale disc that widens and fades in a third of a
// second. Taps on the HUD's own buttons get none. The discs are the HUD's, reused in turn; they let
// taps through, so they are only seen, and rest while no frame is drawn.
class TapRipple : public Behaviour {
public:
    TapRipple() { MarkPictureOnly(); }

    static constexpr float kLifetime = 0.35f;  // seconds, on the real clock: a paused game still answers
    static constexpr float kStartSize = 40;    // canvas pixels across
    static constexpr float kEndSize = 170;
    static constexpr float kStartAlpha = 0.55f;

    std::vector<Ref<UiImage>> discs;  // authored: switched off until used

protected:
    void Update() override;

private:
    void Spread(UiImage& disc, Vec2 canvasPoint);

    std::vector<float> ages;  // per disc, seconds since its tap
    std::size_t next = 0;
};
