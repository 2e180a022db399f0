/*
 * Checks a service type that creates its own object: the first Instance call builds it in the
 * persistent scene, later calls return the same component, and an extra copy added by hand removes
 * itself. Each test makes its own Engine, which Instance uses without being passed it, and steps
 * that engine before looking for the effect of a destroy.
 */
#include "core/Singleton.h"

#include <gtest/gtest.h>

namespace {

class AudioService : public Singleton<AudioService> {
public:
    int registrations = 0;

protected:
    void Register() override {
        Singleton::Register();
        ++registrations;  // runs for a duplicate too
    }
};

TEST(SingletonTest, InstanceCreatesExactlyOneObjectNamedAfterTheType) {
    Engine engine;
    EXPECT_FALSE(AudioService::HasInstance());
    AudioService& first = AudioService::Instance();
    EXPECT_TRUE(AudioService::HasInstance());
    EXPECT_EQ(first.Owner().Name(), "AudioService");
    EXPECT_EQ(&AudioService::Instance(), &first);
    EXPECT_EQ(engine.PersistentScene().RootCount(), 1u);
    EXPECT_EQ(engine.CurrentScene().RootCount(), 0u);
}

TEST(SingletonTest, DuplicateDestroysItsOwnObjectAndLeavesTheRegisteredOne) {
    Engine engine;
    AudioService& first = AudioService::Instance();
    GameObject& duplicateObject = engine.CreateObject("Second");
    AudioService& duplicate = duplicateObject.AddComponent<AudioService>();
    EXPECT_EQ(duplicate.registrations, 1);
    EXPECT_EQ(&AudioService::Instance(), &first);
    // Taken before the step, because the plain reference dangles once the object is gone, while
    // the Ref can still be tested.
    Ref<GameObject> duplicateRef(duplicateObject);
    engine.Step(0.02f);
    EXPECT_FALSE(duplicateRef);
    // Destroying the duplicate did not empty the registration.
    EXPECT_TRUE(AudioService::HasInstance());
    EXPECT_EQ(&AudioService::Instance(), &first);
}

TEST(SingletonTest, DestroyingTheInstanceEmptiesItAndTheNextReadCreatesANewOne) {
    Engine engine;
    AudioService& first = AudioService::Instance();
    engine.Destroy(first.Owner());
    engine.Step(0.02f);
    EXPECT_FALSE(AudioService::HasInstance());
    AudioService& second = AudioService::Instance();
    EXPECT_TRUE(AudioService::HasInstance());
    // The count is a plain member, so 1 means a fresh component that registered once.
    EXPECT_EQ(second.registrations, 1);
}

TEST(SingletonTest, InstanceSurvivesSceneChanges) {
    Engine engine;
    engine.RegisterScene(1, "Game", [](Engine& e) { e.CreateObject("Lane"); });
    AudioService& service = AudioService::Instance();
    // Loaded twice, so that a scene already in use is replaced too.
    engine.LoadScene(1);
    engine.Step(0.02f);
    engine.LoadScene(1);
    engine.Step(0.02f);
    EXPECT_EQ(&AudioService::Instance(), &service);
}

}  // namespace
