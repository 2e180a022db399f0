#pragma once

class Engine;

// The code-authored templates of the game scene's screens: "Scene/GameCanvas" (the HUD with its
// upgrade menu and level-up window), "Scene/AlertCanvas" (the alert box and the layer that pop-up
// windows open in), and the reward windows "Home/GoldRewardModal" and "Home/SkipAdsRewardModal".
// Laid out on the 1080x1920 reference canvas: counters along the top, upgrade buttons along the
// bottom, so every portrait shape keeps both edges on screen.
void RegisterHudTemplates(Engine& engine);

// How far the HUD reaches into the picture from its top and bottom edges, in reference-canvas
// pixels, with a little air: the lane camera keeps the lane between the two.
struct HudBands {
    float top = 0;
    float bottom = 0;
};
HudBands LaneClearBands();
