#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <cstddef>
#include <vector>

class UiLabel;

// Makes a label's characters hop one after another, a wave running along the text every five
// seconds. Spaces take their turn in the wave but do not move. Each wave reads the label's text
// afresh, so a label that changes its words bounces the new ones.
class TextBounceEffect : public Behaviour {
public:
    Ref<UiLabel> text;  // authored

protected:
    void Start() override;
    void OnEnable() override;

private:
    Routine Bounce();
    void Hop(UiLabel& label, std::size_t index);

    bool started = false;
    std::vector<bool> visible;  // per character as the glyph offsets count them: drawn or blank
};
