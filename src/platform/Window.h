#pragma once
#include "platform/PictureFrame.h"
#include "platform/engine/Math.h"

#include <memory>
#include <string>

class Input;
struct SDL_Window;

struct WindowSettings {
    std::string title = "Blob Traps";
    int width = 540;  // window size in screen points; portrait by default
    int height = 960;
    bool hidden = false;  // for pictures nobody watches: screenshots, tests, benchmarks
    bool vsync = true;
};

// What the player did to the window since the last poll.
struct WindowEvents {
    bool quit = false;        // closed the window or pressed Escape
    bool background = false;  // the app went to the background (minimised on a desktop)
};

// The game's window with an OpenGL ES 3.0 context (through SDL2), high-DPI aware and resizable. It
// opens inside the display's usable area (without task bars), smaller than asked if it must.
//
// The game's picture keeps its portrait shape in any window (PictureFrame): Picture() is where it
// goes in the drawable, in pixels, which may be more than the window's points on a high-DPI screen.
// Pointer positions given to Input are in the logical screen over that picture: 540 units wide
// whatever the window's size or pixel density, origin at the picture's top left, y down; its height
// is 540 x picture height / picture width (960 for the default window). A press on the bands beside
// the picture is not passed on. The mouse acts as the finger (left button); touches do the same, and
// only the first finger counts.
//
// F11 or Alt+Enter toggles fullscreen.
class Window {
public:
    static constexpr float kLogicalWidth = 540;

    // Whether a desktop is there to open a window on (DISPLAY or WAYLAND_DISPLAY is set).
    static bool DisplayAvailable();
    // A window with its context current, or nullptr with the reason in `error`.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    // A hidden window for drawing offscreen: SDL's offscreen video driver (EGL, no display needed)
    // first, then a hidden window on the desktop if there is one.
    static std::unique_ptr<Window> OpenOffscreen(int width, int height, std::string& error);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the pending window events and queues pointer events on `input`.
    WindowEvents PollEvents(Input& input);
    void Present();

    // The drawable in pixels (larger than the window on high-DPI screens).
    int PixelWidth() const;
    int PixelHeight() const;
    // Where the game's picture goes in the drawable.
    PixelRect Picture() const;
    // The window's place on the screen, in points, without its frame.
    PixelRect Placement() const;
    Vec2 LogicalSize() const;
    // The display's refresh rate in Hz, 60 when it does not say.
    int RefreshRate() const;
    bool HasVsync() const { return vsync; }
    void ToggleFullscreen();
    // Over the window only: the desktop keeps its own cursor everywhere else.
    void SetSystemCursorVisible(bool visible);

private:
    // Only Open and OpenOffscreen make windows.
    struct Key {};

public:
    explicit Window(Key) {}

private:
    static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& error);
    // The picture in window points.
    PixelRect PictureInWindow() const;
    Vec2 ToLogical(float windowX, float windowY) const;
    void KeepOnScreen();

    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    bool videoStarted = false;
    bool vsync = false;
    long long finger = -1;  // the touch that acts as the pointer, -1 for none
    bool coveringDisplay = false;  // fullscreen by hand, for want of a window manager
    PixelRect restoreTo;           // and the place it came from
};
