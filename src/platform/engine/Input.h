#pragma once
#include "platform/engine/Math.h"

#include <functional>
#include <vector>

// The keys the game reads: only developer tools use the keyboard.
enum class Key { F1 };

// The pointer (the mouse or the first finger) as the game sees it during one frame. The window layer
// and tests queue raw events; step 1 of the frame applies them.
class Input {
public:
    void QueuePointerDown(Vec2 screenPosition);
    void QueuePointerUp(Vec2 screenPosition);
    void QueuePointerMove(Vec2 screenPosition);

    void QueueKeyDown(Key key);
    bool KeyWentDown(Key key) const;

    // Applies the queued events: called by the engine at the start of a frame.
    void BeginFrame();

    bool PointerWentDown() const { return wentDown; }
    bool PointerWentUp() const { return wentUp; }
    bool PointerHeld() const { return held; }
    // A press that went down in this frame counts as a touch even when it came up again before the
    // frame began: a tap is a tap however short.
    int TouchCount() const { return held || wentDown ? 1 : 0; }
    Vec2 PointerPosition() const { return position; }

    // Whether the mouse is over the game's window (a finger always is). The window layer says when it
    // leaves and comes back; true until told otherwise.
    bool PointerPresent() const { return present; }
    void SetPointerPresent(bool value) { present = value; }

    // Whether the pointer is over a UI element, answered by the UI's own raycast. False until a UI
    // installs its query.
    bool IsPointerOverUI() const { return overUI ? overUI(position) : false; }
    void SetOverUIQuery(std::function<bool(Vec2)> query) { overUI = std::move(query); }

private:
    struct Event {
        enum class Kind { Down, Up, Move } kind;
        Vec2 position;
    };
    std::vector<Event> queued;
    bool wentDown = false;
    bool wentUp = false;
    bool held = false;
    Vec2 position;
    bool present = true;
    std::vector<Key> queuedKeys;
    std::vector<Key> keysDown;  // went down this frame
    std::function<bool(Vec2)> overUI;
};
