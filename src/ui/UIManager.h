#pragma once
#include "core/Singleton.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"
#include "ui/CanvasController.h"

#include <vector>

// The registry of full-screen layers, found by type.
class UIManager : public Singleton<UIManager> {
public:
    void RegisterCanvas(CanvasController* canvas);
    void UnregisterCanvas(CanvasController* canvas);

    // The first registered canvas of type T (or derived); logs an error and answers nullptr when
    // there is none, which is the caller's mistake.
    template <typename T>
    T* GetCanvas() const {
        T* found = nullptr;
        if (!TryGetCanvas(found)) Log::Error("no {} canvas is registered", TypeNameOf<T>());
        return found;
    }

    template <typename T>
    bool TryGetCanvas(T*& out) const {
        for (const Ref<CanvasController>& entry : canvases) {
            if (auto* match = dynamic_cast<T*>(entry.Get())) {
                out = match;
                return true;
            }
        }
        out = nullptr;
        return false;
    }

    std::size_t CanvasCount() const { return canvases.size(); }

private:
    std::vector<Ref<CanvasController>> canvases;
};
