#pragma once

class DebugView;
class GameObject;

// The developer panel, code-authored under `parent`: a column of buttons down the left edge, on a
// layer above every window.
DebugView& BuildDebugPanel(GameObject& parent);
