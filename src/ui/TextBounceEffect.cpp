#include "ui/TextBounceEffect.h"

#include "platform/engine/Engine.h"
#include "platform/render/ui/PictureSet.h"
#include "platform/render/ui/RichText.h"
#include "platform/ui/UiLabel.h"

namespace {
constexpr float kHopHeight = 30;  // label pixels; canvas y points down, so up is negative
constexpr float kHopUp = 0.25f;
constexpr float kFallBack = 0.5f;
constexpr float kStagger = 0.05f;
constexpr float kWave = 5;

bool IsBlank(char32_t codepoint) {
    return codepoint == ' ' || codepoint == '\t' || codepoint == 0x00A0 || codepoint == 0x3000;
}

// The characters as the label's glyph offsets count them, true where something is drawn.
void VisibleCharacters(const UiLabel& label, std::vector<bool>& visible) {
    visible.clear();
    std::vector<RichTextRun> runs;
    ParseRichText(label.text, label.size, runs);
    // The same count the layout uses: every character but line breaks, and sprites that resolve.
    for (const RichTextRun& run : runs) {
        if (run.kind == RichTextRun::Kind::Sprite) {
            if (label.pictures && label.pictures->Find(run.text)) visible.push_back(true);
            continue;
        }
        std::size_t at = 0;
        while (at < run.text.size()) {
            const char32_t codepoint = NextCodepoint(run.text, at);
            if (codepoint == '\n' || codepoint == '\r') continue;
            visible.push_back(!IsBlank(codepoint));
        }
    }
}

}  // namespace

void TextBounceEffect::Start() {
    started = true;
    StartRoutine(Bounce());
}

// Routines end when a behaviour is disabled; a label shown again picks the wave up again.
void TextBounceEffect::OnEnable() {
    if (started) StartRoutine(Bounce());
}

Routine TextBounceEffect::Bounce() {
    for (;;) {
        if (UiLabel* label = text.Get()) {
            VisibleCharacters(*label, visible);
            label->glyphOffsets.resize(visible.size());
            for (std::size_t i = 0; i < visible.size(); ++i) {
                if (visible[i]) Hop(*label, i);
            }
        }
        co_await WaitSeconds(kWave);
    }
}

void TextBounceEffect::Hop(UiLabel& label, std::size_t index) {
    const Vec2 rest = label.glyphOffsets[index].offset;
    // The table may shrink under a running hop when the text gets shorter.
    const auto get = [&label, index] {
        const Vec2 at = index < label.glyphOffsets.size() ? label.glyphOffsets[index].offset : Vec2{};
        return Vec3{at.x, at.y, 0};
    };
    const auto set = [&label, index](Vec3 at) {
        if (index < label.glyphOffsets.size()) label.glyphOffsets[index].offset = {at.x, at.y};
    };
    TweenRunner& tweens = GetEngine().Tweens();
    TweenRunner* runner = &tweens;
    const LifeToken life = label.Life();
    tweens.To(get, set, Vec3{rest.x, rest.y - kHopHeight, 0}, kHopUp)
        .SetEase(Ease::OutSine)
        .SetDelay(kStagger * static_cast<float>(index))
        .SetTarget(life, &label)
        .OnComplete([runner, get, set, rest, life, &label] {
            runner->To(get, set, Vec3{rest.x, rest.y, 0}, kFallBack).SetEase(Ease::OutBounce).SetTarget(life, &label);
        });
}
