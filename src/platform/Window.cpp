#include "platform/Window.h"

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Asks for GL ES 3.0; `samples` 0 for no multisampling.
void RequestContext(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// A frame guessed before the window manager has told us its own: a title bar and thin edges.
constexpr int kGuessedTitleBar = 40;
constexpr int kGuessedEdge = 4;

// A software rasteriser allocates its vertex and binning memory afresh every frame and frees it
// at the end. Left to itself, glibc hands that memory back to the kernel after a frame and the next
// frame faults it in again, thousands of pages a frame on a crowded level. Freed memory stays in the
// process instead: below this much at the heap's top, and every block below the mapping size comes
// from the heap.
void KeepFreedMemoryForTheDriver() {
#ifdef __GLIBC__
    constexpr int kKeptTop = 256 << 20;
    constexpr int kMappedBlock = 32 << 20;  // glibc's largest on 64 bits
    mallopt(M_TRIM_THRESHOLD, kKeptTop);
    mallopt(M_MMAP_THRESHOLD, kMappedBlock);
#endif
}

PixelRect UsableBounds(int display) {
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) return {};
    return {area.x, area.y, area.w, area.h};
}

}  // namespace

bool Window::DisplayAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    if (!DisplayAvailable()) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return Create(settings, error);
}

std::unique_ptr<Window> Window::OpenOffscreen(int width, int height, std::string& error) {
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    settings.vsync = false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::unique_ptr<Window> window = Create(settings, error);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (window || !DisplayAvailable()) return window;
    std::string desktopError;
    window = Create(settings, desktopError);
    if (!window) error += "; on the desktop: " + desktopError;
    return window;
}

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& error) {
    // Touches arrive as touches; SDL's copies of them as mouse events would tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    auto self = std::make_unique<Window>(Key{});
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    self->videoStarted = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Smooth edges when the driver offers them, plain otherwise.
    PixelRect place{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), settings.width,
                    settings.height};
    if (const PixelRect usable = UsableBounds(0); !settings.hidden && usable.width > 0) {
        place = PlaceWindow(settings.width, settings.height, usable, kGuessedTitleBar, kGuessedEdge, kGuessedEdge, kGuessedEdge);
    }
    KeepFreedMemoryForTheDriver();
    for (const int samples : {4, 0}) {
        RequestContext(samples);
        self->window = SDL_CreateWindow(settings.title.c_str(), place.x, place.y, place.width, place.height, flags);
        if (!self->window) continue;
        self->context = SDL_GL_CreateContext(self->window);
        if (self->context) break;
        SDL_DestroyWindow(self->window);
        self->window = nullptr;
    }
    if (!self->context) {
        error = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(self->window, self->context);
    // Adaptive vsync where it exists, plain vsync otherwise.
    self->vsync = settings.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    if (!settings.hidden) self->KeepOnScreen();
    Log::Info("window: {} x {} pixels, {} driver, vsync {}", self->PixelWidth(), self->PixelHeight(), SDL_GetCurrentVideoDriver(),
              self->vsync ? "on" : "off");
    return self;
}

Window::~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Once the window manager has framed the window, its real frame is known: pull the whole frame onto
// the usable area if the guess was short.
void Window::KeepOnScreen() {
    SDL_PumpEvents();
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return;
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    const PixelRect usable = UsableBounds(display);
    const PixelRect now = Placement();
    if (usable.width <= 0 || now.width <= 0) return;
    const bool inside = now.x - left >= usable.x && now.y - top >= usable.y && now.x + now.width + right <= usable.x + usable.width &&
                        now.y + now.height + bottom <= usable.y + usable.height;
    if (inside) return;
    const PixelRect placed = PlaceWindow(now.width, now.height, usable, top, left, bottom, right);
    SDL_SetWindowSize(window, placed.width, placed.height);
    SDL_SetWindowPosition(window, placed.x, placed.y);
}

PixelRect Window::Placement() const {
    PixelRect placement;
    SDL_GetWindowPosition(window, &placement.x, &placement.y);
    SDL_GetWindowSize(window, &placement.width, &placement.height);
    return placement;
}

PixelRect Window::PictureInWindow() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return PictureFrame::Fit(w, h);
}

PixelRect Window::Picture() const { return PictureFrame::Fit(PixelWidth(), PixelHeight()); }

Vec2 Window::ToLogical(float windowX, float windowY) const {
    const PixelRect picture = PictureInWindow();
    const float scale = picture.width > 0 ? kLogicalWidth / static_cast<float>(picture.width) : 1;
    return {(windowX - static_cast<float>(picture.x)) * scale, (windowY - static_cast<float>(picture.y)) * scale};
}

Vec2 Window::LogicalSize() const {
    const PixelRect picture = PictureInWindow();
    return {kLogicalWidth, picture.width > 0 ? kLogicalWidth * static_cast<float>(picture.height) / static_cast<float>(picture.width) : 0};
}

WindowEvents Window::PollEvents(Input& input) {
    WindowEvents events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: events.quit = true; break;
            case SDL_APP_WILLENTERBACKGROUND: events.background = true; break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) events.background = true;
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.quit = true;
                if (event.window.event == SDL_WINDOWEVENT_ENTER) input.SetPointerPresent(true);
                if (event.window.event == SDL_WINDOWEVENT_LEAVE) input.SetPointerPresent(false);
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = event.key.keysym.sym;
                const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
                if (key == SDLK_ESCAPE) events.quit = true;
                if (key == SDLK_F1 && !event.key.repeat) input.QueueKeyDown(::Key::F1);
                if (!event.key.repeat && (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))) {
                    ToggleFullscreen();
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    if (!PictureInWindow().Contains(static_cast<float>(event.button.x), static_cast<float>(event.button.y))) break;
                    input.QueuePointerDown(ToLogical(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
                } else {
                    input.QueuePointerUp(ToLogical(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                input.QueuePointerMove(ToLogical(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger positions run 0..1 across the window.
                int w = 0, h = 0;
                SDL_GetWindowSize(window, &w, &h);
                const float x = event.tfinger.x * static_cast<float>(w);
                const float y = event.tfinger.y * static_cast<float>(h);
                const Vec2 at = ToLogical(x, y);
                const long long id = static_cast<long long>(event.tfinger.fingerId);
                if (event.type == SDL_FINGERDOWN && finger < 0) {
                    if (!PictureInWindow().Contains(x, y)) break;
                    finger = id;
                    input.QueuePointerDown(at);
                } else if (id == finger && event.type == SDL_FINGERMOTION) {
                    input.QueuePointerMove(at);
                } else if (id == finger && event.type == SDL_FINGERUP) {
                    finger = -1;
                    input.QueuePointerUp(at);
                }
                break;
            }
            default: break;
        }
    }
    return events;
}

void Window::Present() { SDL_GL_SwapWindow(window); }

int Window::PixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int Window::PixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

void Window::SetSystemCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

// A window manager that frames windows also makes them fullscreen on request. Without one (no frame
// around the window), SDL
// takes the window for fullscreen while the window itself keeps its size, and the picture is drawn
// for a size it does not have; so then the window is stretched over the display by hand.
void Window::ToggleFullscreen() {
    if (coveringDisplay) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, restoreTo.width, restoreTo.height);
        SDL_SetWindowPosition(window, restoreTo.x, restoreTo.y);
        coveringDisplay = false;
        return;
    }
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool framed = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0;
    if (framed) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) != 0) return;
    restoreTo = Placement();
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    coveringDisplay = true;
}
