#pragma once

class CoinFxAnimation;
class Engine;
class GameObject;
class MoneyTextController;
class RectTransform;

// The reward effects' templates: "UI/GoldCoin" (one flying coin), "UI/MoneyText" (a floating
// "+amount" over the lane) and "SkipadsParticleAttractSystem" (purple particles into the skip-ads
// counter, made as a child of the HUD).
void RegisterRewardEffectTemplates(Engine& engine);

// The HUD's coin burst: centred on the screen, flying into `target` (the gold counter's icon).
CoinFxAnimation& AddCoinFxAnimation(GameObject& parent, RectTransform& target);

// The floating money texts, under a world-text layer (an object with a UiCanvasLayer).
MoneyTextController& AddMoneyTexts(GameObject& worldTextLayer);
