#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A process-wide platform service owned by the engine (the physics world, the audio device...).
class EngineService {
public:
    virtual ~EngineService() = default;
};

struct EngineSettings {
    std::filesystem::path contentFolder;  // empty: ResolveContentFolder()
    uint32_t randomSeed = 1;
};

// Owns the scenes, their objects and the services of the frame (clocks, input, scheduler, tweens,
// content). One engine is current at a time; game code reaches it through Engine::Current() or
// through any of its objects.
//
// One frame (Step), in this order:
//   1. Input: queued pointer events are applied ("went down/up this frame", position, over UI).
//   2. Fixed steps: while the accumulated scaled time holds a fixed step of 0.02 s: pending Starts,
//      FixedUpdate of every live behaviour, the physics step, then its trigger and collision
//      contacts.
//   3. Pending Starts, then Update of every live behaviour.
//   4. The main-thread queue is drained: completions that workers posted since the last drain run,
//      in posting order (a repeatable run first waits for the workers' jobs to finish). Then routines resume, delayed calls fire (scaled ones on game time,
//      unscaled on real time), so a routine waiting on a completion goes on in the same frame.
//   5. Tweens advance.
//   6. LateUpdate of every live behaviour.
//   7. Deferred destroys are carried out; a requested scene change is applied.
//   8. Render and present (only when a presenter is installed; never headless).
// While frames are not drawn, picture-only behaviours (Behaviour::MarkPictureOnly) get no updates.
class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // --- the frame -----------------------------------------------------------------------------
    void Step(float frameTime);
    void Run(int frames, float frameTime) {
        for (int i = 0; i < frames; ++i) Step(frameTime);
    }
    const Time& Clock() const { return clock; }
    void SetTimeScale(float scale) { clock.timeScale = scale < 0 ? 0 : scale; }
    int TargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(int fps) { targetFrameRate = fps; }
    int ScreenRefreshRate() const { return screenRefreshRate; }
    void SetScreenRefreshRate(int hz) { screenRefreshRate = hz; }

    // Whether the frames are drawn: on unless a run shows nothing (headless). A run that draws only
    // its last frame (a screenshot) keeps it on, since what the picture shows grows over many frames.
    void SetFramesDrawn(bool drawn) { framesDrawn = drawn; }
    bool FramesDrawn() const { return framesDrawn; }

    // Platform layers plug in here: the physics step (seconds) and the renderer's present.
    void SetPhysicsStep(std::function<void(float)> step) { physicsStep = std::move(step); }
    void SetPresenter(std::function<void()> present) { presenter = std::move(present); }

    // Service locator: one service per type, owned by the engine, destroyed after the scenes.
    template <typename T, typename... Args>
    T& AddService(Args&&... args) {
        auto service = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *service;
        services.push_back(std::move(service));
        return ref;
    }
    template <typename T>
    T* FindService() const {
        for (const auto& service : services) {
            if (auto* match = DownCast<T>(service.get())) return match;
        }
        return nullptr;
    }

    Input& GetInput() { return input; }
    Random& GetRandom() { return random; }
    Scheduler& GetScheduler() { return scheduler; }
    // The one way back from another thread: post here, run in step 4 of a frame.
    MainThreadQueue& MainThread() { return *mainThread; }
    const std::shared_ptr<MainThreadQueue>& SharedMainThread() const { return mainThread; }
    // Headless and screenshot runs wait for the workers before each drain, so the same flags give
    // the same run however fast the frames go.
    void SetWaitForWorkers(bool wait) { waitForWorkers = wait; }
    TweenRunner& Tweens() { return tweens; }
    Resources& Content() { return resources; }

    // --- objects -------------------------------------------------------------------------------
    // A new active object in the current scene, or under `parent`.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Destruction is carried out at the end of the frame; code after the call still runs.
    void Destroy(GameObject& object);
    void Destroy(Behaviour& behaviour);
    void Destroy(GameObject& object, float delay);
    // For pools: once `object`, which must be switched off, is switched on again, each behaviour of
    // its hierarchy runs Start again before its next update, just as a fresh copy's would.
    void StartAgainOnActivation(GameObject& object);
    // Moves a root object into the persistent root, which survives scene changes.
    void DontDestroyOnLoad(GameObject& object);
    Scene& PersistentScene() { return *persistent; }

    // Delivered by the physics layer to every live behaviour of `target`.
    void SendTriggerEnter(GameObject& target, const Collider& other);
    void SendCollisionEnter(GameObject& target, const Collision& collision);

    // --- scenes --------------------------------------------------------------------------------
    using SceneBuilder = std::function<void(Engine&)>;
    void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
    // Replaces the current scene at the end of this frame; unknown indices are logged and ignored.
    void LoadScene(int buildIndex);
    Scene& CurrentScene() { return *current; }
    bool IsSceneChangePending() const { return pendingScene.has_value(); }
    // Multicast: called after every scene load, once the scene's objects exist.
    std::vector<std::function<void(Scene&)>> onSceneLoaded;

    // --- templates -----------------------------------------------------------------------------
    // A template builds a hierarchy under `root`; behaviours' OnCreate/OnEnable run after the whole
    // hierarchy is built, so authored fields are already set.
    using TemplateBuilder = std::function<void(GameObject& root)>;
    void RegisterTemplate(std::string resourcePath, TemplateBuilder build);
    bool HasTemplate(std::string_view resourcePath) const;
    std::vector<std::string> TemplatePaths() const;
    // Returns nullptr (and logs) for an unknown path.
    GameObject* Instantiate(std::string_view resourcePath, GameObject* parent = nullptr);
    GameObject* Instantiate(std::string_view resourcePath, Vec3 position, Quat rotation, GameObject* parent = nullptr);

    // Counts changes of any object's layer or parent, so a service that mirrors them (the physics
    // world) looks again only after one.
    uint64_t HierarchyEdits() const { return hierarchyEdits; }

    // Finds a live object by name in the current scene, then the persistent root.
    GameObject* FindObject(std::string_view name) const;

private:
    friend class GameObject;
    friend class Behaviour;

    void OnComponentAttached(Behaviour& behaviour);
    void ActivateHierarchy(GameObject& root);
    void DeactivateHierarchy(GameObject& root);
    void GoLive(Behaviour& behaviour);
    void GoDormant(Behaviour& behaviour);
    void RunPendingStarts();
    template <int HookIndex, typename Hook>
    void RunHook(Hook hook);
    void JoinHookLists(Behaviour& behaviour);
    void LeaveHookList(Behaviour& behaviour, int hook);
    void RefreshReady(Behaviour& behaviour);
    void CarryOutDestroys();
    void DestroyNow(GameObject& object);
    void DestroyNow(Behaviour& behaviour);
    void NotifyDestroyed(GameObject& object);
    void MarkSubtreeDead(GameObject& object);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void AdoptAsRoot(std::unique_ptr<GameObject> object, Scene& scene);
    void ApplySceneChange();
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    GameObject* Build(std::string_view resourcePath, GameObject* parent, const Pose* pose);
    static bool HooksHeld(const GameObject& object);
    void CompactHookLists();

    // Before the services: their workers post here until they are joined.
    std::shared_ptr<MainThreadQueue> mainThread = std::make_shared<MainThreadQueue>();
    // Declared first so they are destroyed last, after every scene object that may use them.
    std::vector<std::unique_ptr<EngineService>> services;

    Time clock;
    uint64_t hierarchyEdits = 0;
    double fixedAccumulator = 0;
    int targetFrameRate = -1;
    bool waitForWorkers = false;
    bool framesDrawn = true;
    int screenRefreshRate = 60;
    std::function<void(float)> physicsStep;
    std::function<void()> presenter;

    Input input;
    Random random;
    Scheduler scheduler;
    TweenRunner tweens;
    Resources resources;

    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> current;

    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };
    std::map<int, SceneEntry> scenes;
    std::optional<int> pendingScene;
    std::map<std::string, TemplateBuilder, std::less<>> templates;

    // One list per per-frame hook: the live behaviours that may have work there, in the order they
    // went live. An entry is ready once its behaviour has started (and, for Update, is awake), so a
    // pass skips the others without touching them. Holes stay until enough pile up to compact.
    struct HookEntry {
        Behaviour* behaviour = nullptr;
        bool ready = false;
        bool pictureOnly = false;  // skipped while frames are not drawn
    };
    struct HookList {
        std::vector<HookEntry> entries;
        std::size_t holes = 0;
    };
    std::array<HookList, Behaviour::kHookCount> hookLists;
    struct PendingStart {
        Behaviour* behaviour;
        LifeToken life;
    };
    std::vector<PendingStart> pendingStarts;
    std::vector<PendingStart> startBatch;

    struct PendingDestroy {
        Object* object;
        LifeToken life;
        bool isGameObject;
    };
    std::vector<PendingDestroy> pendingDestroys;
};
