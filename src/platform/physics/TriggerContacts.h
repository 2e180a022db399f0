#pragma once
#include "platform/physics/BulletHeaders.h"

#include <memory>
#include <vector>

// Pairs where one side is a trigger only need to know whether the shapes overlap, never how deep or
// where exactly. Bullet's general convex test measures the depth of every overlap (EPA), which was
// most of the cost of a crowd standing in trigger volumes; these pairs get an exact test for spheres
// against spheres and boxes and a distance-only one for the rest.
class TriggerContacts {
public:
    // Hooks the test into `dispatcher` for every pair of box, sphere and capsule shapes; other
    // pairs keep Bullet's algorithms. Must outlive the dispatcher's use.
    void Install(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration);

    // Room an algorithm needs in Bullet's pool.
    static int AlgorithmSize();

private:
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> createFuncs;
};
