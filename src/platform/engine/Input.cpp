/*
 * Collects raw pointer and key events between frames and turns them into per-frame state.
 * BeginFrame replays the pointer queue in order, so `held` carries over from frame to frame while
 * the went-down and went-up flags last for one.
 */
#include "platform/engine/Input.h"

#include <algorithm>

void Input::QueuePointerDown(Vec2 screenPosition) { queued.push_back({Event::Kind::Down, screenPosition}); }
void Input::QueuePointerUp(Vec2 screenPosition) { queued.push_back({Event::Kind::Up, screenPosition}); }
void Input::QueuePointerMove(Vec2 screenPosition) { queued.push_back({Event::Kind::Move, screenPosition}); }

void Input::QueueKeyDown(Key key) { queuedKeys.push_back(key); }

bool Input::KeyWentDown(Key key) const { return std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end(); }

void Input::BeginFrame() {
    keysDown.swap(queuedKeys);
    queuedKeys.clear();
    wentDown = false;
    wentUp = false;
    // A tap that goes down and up between two frames still reads as down and up in one frame.
    for (const Event& event : queued) {
        position = event.position;
        switch (event.kind) {
            case Event::Kind::Down:
                wentDown = true;
                held = true;
                break;
            case Event::Kind::Up:
                // An up without a press is ignored. Down then up in one queue leaves both flags
                // set and `held` false.
                if (held) wentUp = true;
                held = false;
                break;
            case Event::Kind::Move: break;
        }
    }
    queued.clear();
}
