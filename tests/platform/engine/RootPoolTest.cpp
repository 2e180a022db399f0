#include "platform/engine/RootPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Notes its hooks, where it stood when they ran, and draws from the shared random source when it
// starts, as the game's bursts do.
class Noter : public Behaviour {
public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }

protected:
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        Journal().push_back("draw " + std::to_string(GetEngine().GetRandom().Value()));
    }

private:
    void Note(const char* hook) {
        const Vec3 at = GetTransform().Position();
        Journal().push_back(std::string(hook) + " at " + std::to_string(at.x) + (Owner().Parent() ? " under a parent" : ""));
    }
};

void Register(Engine& engine) {
    engine.RegisterTemplate("Test/Noted", [](GameObject& root) {
        root.AddComponent<Noter>();
        root.GetEngine().CreateObject("Child", &root);
    });
}

// Taken copies run their hooks, draw their numbers and stand where they are shown exactly as copies
// built at those moments would, although the pool builds them ahead in batches.
TEST(RootPoolTest, CopiesBuiltAheadStartAsCopiesBuiltWhenShown) {
    std::vector<std::string> pooled, built;
    {
        Engine engine(EngineSettings{{}, 7});
        Register(engine);
        RootPool<Noter> pool(engine, "Test/Noted", 2, 40);
        Noter::Journal().clear();
        for (int i = 0; i < 20; ++i) {
            pool.Take({static_cast<float>(i), 0, 0}, Quat::Identity());
            engine.Step(kFrame);
        }
        pooled = Noter::Journal();
        EXPECT_EQ(pool.CountAll(), 20);
        std::size_t liveRoots = 0;
        for (std::size_t i = 0; i < engine.CurrentScene().RootCount(); ++i) {
            const GameObject& root = engine.CurrentScene().Root(i);
            if (root.ActiveInHierarchy() && root.GetComponent<Noter>()) ++liveRoots;
        }
        EXPECT_EQ(liveRoots, 20u) << "each shown copy is a live root of its own";
    }
    {
        Engine engine(EngineSettings{{}, 7});
        Register(engine);
        Noter::Journal().clear();
        for (int i = 0; i < 20; ++i) {
            engine.Instantiate("Test/Noted", {static_cast<float>(i), 0, 0}, Quat::Identity());
            engine.Step(kFrame);
        }
        built = Noter::Journal();
    }
    EXPECT_EQ(pooled, built);
}

}  // namespace
