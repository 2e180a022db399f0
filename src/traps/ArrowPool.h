#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/ObjectPool.h"
#include "traps/ArrowObject.h"

#include <optional>
#include <string>

// The arrows of a wall trap, reused between shots.
class ArrowPool : public Behaviour {
public:
    static constexpr int kCapacity = 10;
    static constexpr int kMaxSize = 25;

    std::string arrowTemplate;  // authored: template path
    std::optional<ObjectPool<ArrowObject*>> pool;

protected:
    void OnCreate() override;
};
