#pragma once
#include "platform/render/ui/DrawList2D.h"
#include "platform/render/ui/Font.h"
#include "platform/render/ui/UiRenderer2D.h"

#include <memory>

class Engine;
class Renderer;

// Draws the engine's screen-space UI over the 3D picture, once per rendered frame. Without the UI
// font the game still runs; the HUD is then not drawn, and the log says why once.
class UiOverlay {
public:
    UiOverlay(Engine& engine, Renderer& renderer);
    ~UiOverlay();
    UiOverlay(const UiOverlay&) = delete;
    UiOverlay& operator=(const UiOverlay&) = delete;

    int DrawCalls() const { return uiRenderer.DrawCalls(); }

private:
    void Draw(PixelRect viewport);

    Engine& engine;
    Renderer& renderer;
    std::unique_ptr<Font> font;
    UiRenderer2D uiRenderer;
    DrawList2D list;
};
