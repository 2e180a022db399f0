/*
 * Compares each root's LiveDrawables list with one worked out afresh by a plain recursive walk.
 * The first test makes thousands of random changes to objects and components and repeats the
 * comparison after each step, over both the current and the persistent scene. The second test
 * covers a hook that changes the hierarchy while it is still being switched on.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Drawn : public Behaviour {
public:
    // This mark is what sets Drawn apart from Plain, which must stay out of the lists.
    Drawn() { MarkDrawable(); }
};

class Plain : public Behaviour {};

// What a root's list must hold, by its definition: every live drawable below the root, own
// components first, then each child's, depth first.
void Expected(GameObject& object, std::vector<Behaviour*>& out) {
    // An object that is switched off hides its whole subtree, so the walk stops here without
    // looking at the children.
    if (!object.ActiveSelf()) return;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Behaviour& component = object.Component(i);
        if (component.IsDrawable() && component.IsActiveAndEnabled()) out.push_back(&component);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Expected(object.Child(i), out);
}

void ExpectListsUpToDate(Engine& engine, int step) {
    for (Scene* scene : {&engine.CurrentScene(), &engine.PersistentScene()}) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            GameObject& root = scene->Root(i);
            std::vector<Behaviour*> expected;
            Expected(root, expected);
            // The vectors are compared element by element, so a right set in the wrong order fails
            // too.
            ASSERT_EQ(root.LiveDrawables(), expected) << "root " << root.Name() << " after step " << step;
        }
    }
}

TEST(LiveDrawablesTest, RootListsFollowEveryChangeOfTheHierarchy) {
    Engine engine;
    engine.Step(kFrame);
    // The fixed seed repeats the same run with the same standard library, so a reported step
    // number can be reached again.
    std::mt19937 random(11);
    // The count must be at least 1: with 0 the upper bound would wrap to the largest size_t. Both
    // helpers below check for an empty list first.
    auto pick = [&random](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<Behaviour>> components;
    auto liveObject = [&]() -> GameObject* {
        // Refs to destroyed objects turn false and are dropped first, so the pick lands on a live
        // one.
        std::erase_if(objects, [](const Ref<GameObject>& ref) { return !ref; });
        return objects.empty() ? nullptr : objects[pick(objects.size())].Get();
    };
    auto liveComponent = [&]() -> Behaviour* {
        std::erase_if(components, [](const Ref<Behaviour>& ref) { return !ref; });
        return components.empty() ? nullptr : components[pick(components.size())].Get();
    };

    for (int step = 0; step < 3000; ++step) {
        GameObject* target = liveObject();
        // With no object left the step falls to case 0 and creates one, so the other cases can use
        // target without a null check.
        switch (target ? pick(11) : 0) {
            case 0:
            case 1: {
                // Three times in four the new object goes under the target, otherwise it becomes a
                // root.
                GameObject* parent = target && pick(4) != 0 ? target : nullptr;
                objects.emplace_back(&engine.CreateObject("o" + std::to_string(step), parent));
                break;
            }
            case 2:
            case 3: components.emplace_back(&target->AddComponent<Drawn>()); break;
            case 4: components.emplace_back(&target->AddComponent<Plain>()); break;
            case 5: target->SetActive(!target->ActiveSelf()); break;
            case 6:
                // The component is picked from all live ones and need not belong to the target.
                if (Behaviour* component = liveComponent()) component->SetEnabled(!component->Enabled());
                break;
            case 7:
                if (pick(3) == 0) {
                    engine.Destroy(*target);
                } else if (Behaviour* component = liveComponent()) {
                    engine.Destroy(*component);
                }
                break;
            // The new parent is drawn from all live objects, so it can be the target itself or one
            // below it; the lists must be right after such a call as well.
            case 8: target->SetParent(pick(3) == 0 ? nullptr : liveObject()); break;
            case 9: target->SetAsLastSibling(); break;
            case 10:
                if (pick(2) == 0) {
                    engine.Step(kFrame);  // carries out the destroys
                } else if (!target->Parent()) {
                    engine.DontDestroyOnLoad(*target);
                }
                break;
        }
        ExpectListsUpToDate(engine, step);
        // A failed ASSERT leaves only the helper it stands in, so the loop has to stop itself.
        if (HasFatalFailure()) return;
    }
}

TEST(LiveDrawablesTest, ListedOnlyOnceAHookLeavesThemLive) {
    // A hook that switches its own object off while the hierarchy is being switched on.
    struct SwitchOff : Behaviour {
        void OnEnable() override { Owner().SetActive(false); }
    };
    Engine engine;
    GameObject& root = engine.CreateObject("Root");
    root.SetActive(false);
    Drawn& before = root.AddComponent<Drawn>();
    GameObject& child = engine.CreateObject("Child", &root);
    child.AddComponent<SwitchOff>();
    Drawn& under = child.AddComponent<Drawn>();
    // Switching the root on enables the first Drawn, then the child's hook turns the child off
    // again. The Drawn under the child must therefore not be live, and the list holds one entry.
    root.SetActive(true);
    EXPECT_TRUE(before.IsActiveAndEnabled());
    EXPECT_FALSE(under.IsActiveAndEnabled());
    EXPECT_EQ(root.LiveDrawables(), std::vector<Behaviour*>{&before});
}

}  // namespace
