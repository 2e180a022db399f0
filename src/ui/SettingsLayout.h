#pragma once

class GameObject;
class SettingsModal;

// The settings window, code-authored under `parent`: three rows (sound effects, music, vibration),
// each with its switch, and a close button. Starts hidden.
SettingsModal& BuildSettingsModal(GameObject& parent, int sortingOrder);
