#pragma once

class GameObject;
class UpgradeModal;

// Builds the gold-upgrade window under `parent` (the HUD's root): its own canvas layer above the
// HUD, a dimming backdrop, the panel with its title and close button, and the four rows in
// `Upgrades` order. The window starts hidden; Show() opens it. A scripted player finds the buttons
// by their paths from the window: "Panel/CloseButton", "Panel/Row_Income/BuyButton"...
UpgradeModal& BuildUpgradeModal(GameObject& parent);
