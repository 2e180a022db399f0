#include "ui/RewardEffectTemplates.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiParticleSystem.h"
#include "platform/ui/UiWorldAnchor.h"
#include "ui/CoinFxAnimation.h"
#include "ui/MoneyTextController.h"
#include "ui/ParticleAttractSystem.h"
#include "ui/UiBuild.h"

namespace {

constexpr float kCoinSize = 72;
constexpr float kCoinSpread = 90;  // canvas pixels around the screen centre
constexpr Color kSkipAdsPurple{0.66f, 0.36f, 0.96f, 1};

// The money text is written in the units its rich-text tags use: text two units tall, so the
// "<size=2>" icon matches it. Each unit is this many canvas pixels at the reference distance,
// about how far the lane camera stands from the middle of a lane: 52 px text there, smaller
// towards the far end.
constexpr float kMoneyTextSize = 2;
constexpr float kMoneyTextPixelsPerUnit = 26;
constexpr float kMoneyTextDistance = 45;
constexpr float kMoneyTextOutline = 0.2f;
constexpr Vec2 kMoneyTextBox{16, 3};  // units; the text may overflow it evenly

// Removes a spent coin: one that has shown and then stayed shrunk to nothing for a moment. The
// moment lets a flashing shrink pass through zero without being cut short, and a coin waiting for
// a long burst to reach it is never taken early, however many coins came before it.
class RemoveWhenShrunk : public Behaviour {
protected:
    void Update() override {
        const RectTransform* rect = Owner().GetComponent<RectTransform>();
        if (!rect) return;
        if (rect->scale > 0) {
            shown = true;
            shrunkFor = 0;
            return;
        }
        if (!shown) return;
        shrunkFor += Clock().DeltaTime();
        if (shrunkFor >= kGrace) GetEngine().Destroy(Owner());
    }

private:
    static constexpr float kGrace = 0.5f;
    bool shown = false;
    float shrunkFor = 0;
};

void BuildGoldCoin(GameObject& root) {
    root.AddComponent<RectTransform>().SetFixed({0.5f, 0.5f}, {kCoinSize, kCoinSize});
    UiImage& image = root.AddComponent<UiImage>();
    image.picture = "Icon_Gold";
    image.raycastTarget = false;
    root.AddComponent<RemoveWhenShrunk>();
}

void BuildMoneyText(GameObject& root) {
    RectTransform& rect = root.AddComponent<RectTransform>();
    rect.SetFixed({0.5f, 0.5f}, kMoneyTextBox);
    rect.scale = kMoneyTextPixelsPerUnit;
    UiLabel& label = root.AddComponent<UiLabel>();
    label.size = kMoneyTextSize;
    label.color = UiStyle::kGold;
    label.outline = kMoneyTextOutline;  // reads on the light lanes, the grass and the dark ones
    label.align = TextAlign::Centre;
    label.verticalAlign = TextVerticalAlign::Middle;
    label.pictures = &UiBuild::TextPictures();
    root.AddComponent<UiWorldAnchor>().referenceDistance = kMoneyTextDistance;
}

// Bursts from the screen centre, where the reward window that grants the tickets stood.
void BuildSkipAdsParticles(GameObject& root) {
    Engine& engine = root.GetEngine();
    root.AddComponent<RectTransform>().SetStretch();
    ParticleAttractSystem& effect = root.AddComponent<ParticleAttractSystem>();

    GameObject& burst = engine.CreateObject("Particles", &root);
    burst.AddComponent<RectTransform>().SetFixed({0.5f, 0.5f}, {0, 0});
    UiParticleSystem& particles = burst.AddComponent<UiParticleSystem>();
    particles.picture = "UiParticle";
    particles.color = kSkipAdsPurple;

    GameObject& pull = engine.CreateObject("Attractor", &root);
    pull.AddComponent<RectTransform>().SetFixed({0.5f, 0.5f}, {0, 0});
    UiParticleAttractor& attractor = pull.AddComponent<UiParticleAttractor>();
    attractor.system = &particles;

    effect.particleSystem = &particles;
    effect.attractor = &attractor;
}

}  // namespace

void RegisterRewardEffectTemplates(Engine& engine) {
    engine.RegisterTemplate("UI/GoldCoin", BuildGoldCoin);
    engine.RegisterTemplate("UI/MoneyText", BuildMoneyText);
    engine.RegisterTemplate("SkipadsParticleAttractSystem", BuildSkipAdsParticles);
}

CoinFxAnimation& AddCoinFxAnimation(GameObject& parent, RectTransform& target) {
    GameObject& object = parent.GetEngine().CreateObject("CoinFxAnimation", &parent);
    object.AddComponent<RectTransform>().SetFixed({0.5f, 0.5f}, {0, 0});
    CoinFxAnimation& coins = object.AddComponent<CoinFxAnimation>();
    coins.spawnRadius = kCoinSpread;
    coins.goldTemplate = "UI/GoldCoin";
    coins.targetPoint = &target;
    return coins;
}

MoneyTextController& AddMoneyTexts(GameObject& worldTextLayer) {
    GameObject& object = worldTextLayer.GetEngine().CreateObject("MoneyTexts", &worldTextLayer);
    MoneyTextController& texts = object.AddComponent<MoneyTextController>();
    texts.moneyTextTemplate = "UI/MoneyText";
    return texts;
}
