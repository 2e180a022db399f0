#pragma once
#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/WavFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/storage/DataFolder.h"
#include "traps/TrapController.h"
#include "traps/TrapTemplates.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <string_view>

// An engine with the trap templates, a private data folder, the sounds the traps play and a log
// capture. Frames are one physics step long unless a test says otherwise, so frame and step line up.
class TrapScene : public testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    TrapScene() : engine(EngineSettings{content.Path()}) {
        DataFolder::SetOverride(data.Path());
        for (const char* sound : {"CannonExplode", "LightningShot"}) WriteSound(content.Path(), sound, 0.2f);
        RegisterTrapTemplates(engine);
    }
    ~TrapScene() override { DataFolder::ClearOverride(); }

    void Frames(int count, float frameTime = kStep) { engine.Run(count, frameTime); }
    // Whole physics steps covering `seconds`.
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kStep))); }
    float Now() const { return static_cast<float>(engine.Clock().Now()); }

    // A trap placed the way a level places it: built switched off, given the slot's values, then
    // switched on, so its "when created" runs with the level's values in place.
    template <typename T = TrapController>
    T& PlaceTrap(std::string_view kind, const nlohmann::json& slot = nlohmann::json::object(), Vec3 position = {},
                 float yaw = 0) {
        GameObject& holder = engine.CreateObject("Level");
        holder.SetActive(false);
        GameObject* object = engine.Instantiate("Traps/" + std::string(kind), position, Quat::Euler({0, yaw, 0}), &holder);
        EXPECT_NE(object, nullptr) << kind;
        T* trap = object->GetComponent<T>();
        EXPECT_NE(trap, nullptr) << kind;
        slotJson = slot.is_null() ? nlohmann::json::object() : slot;
        trap->ReadAuthored(DataReader(slotJson, "Levels/Test.json", "traps[0]"));
        holder.SetActive(true);
        return *trap;
    }

    // A blob stand-in: a trigger sphere standing on its root, on the "Enemy" layer and riding a
    // gravity-free body, as enemies are.
    GameObject& Enemy(Vec3 position, float radius = 0.45f) {
        GameObject& enemy = engine.CreateObject("Enemy");
        enemy.SetLayer(PhysicsWorld::LayerNamed("Enemy"));
        enemy.GetTransform().SetPosition(position);
        enemy.AddComponent<Rigidbody>().useGravity = false;
        SphereCollider& volume = enemy.AddComponent<SphereCollider>();
        volume.isTrigger = true;
        volume.radius = radius;
        volume.center = {0, radius, 0};
        return enemy;
    }

    // A fixed trigger volume with a tag, like the level's finish.
    GameObject& Volume(const char* tag, Vec3 position, Vec3 size) {
        GameObject& volume = engine.CreateObject(tag);
        volume.SetTag(tag);
        volume.GetTransform().SetPosition(position);
        BoxCollider& box = volume.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = size;
        return volume;
    }

    // Solid ground whose top is at y = 0.
    GameObject& Ground() {
        GameObject& ground = engine.CreateObject("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {400, 1, 400};
        return ground;
    }

    int Plays(std::string_view clip) {
        return dynamic_cast<NullAudioBackend&>(AudioDevice::Of(engine).Backend()).OneShotCount(clip);
    }

    TempFolder content;
    TempFolder data;
    Engine engine;
    LogCapture log;
    nlohmann::json slotJson;
};
