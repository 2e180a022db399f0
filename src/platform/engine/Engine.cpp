/*
 * Runs the game one frame at a time: Step moves the clocks, calls the hooks, drains finished work,
 * and leaves requested destroys and scene changes to the end. Behaviours go live through
 * OnComponentAttached or ActivateHierarchy, which enter them in the hook lists and queue their
 * Start. A behaviour and its list entries refer to each other by pointer and slot number, so both
 * sides must change together. Queued raw pointers travel with a life token that is checked before
 * use. Hooks can call back into the engine, so flags are often set before a hook runs and lists
 * are often walked by index.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/Log.h"

#include <algorithm>

namespace {
// The engine constructed last wins; it is not owned here.
Engine* currentEngine = nullptr;
}

// Both scenes exist from the start, so CreateObject has somewhere to put roots before any scene is
// loaded. Their index of -1 marks them as not coming from LoadScene.
Engine::Engine(EngineSettings settings)
    : random(settings.randomSeed),
      scheduler(clock),
      resources(ResolveContentFolder(settings.contentFolder)),
      persistent(std::make_unique<Scene>(-1, "DontDestroyOnLoad")),
      current(std::make_unique<Scene>(-1, "Empty")) {
    currentEngine = this;
}

Engine::~Engine() {
    // Tear down as a scene change would, so OnDisable/OnDestroy run and tokens expire in order.
    for (Scene* scene : {current.get(), persistent.get()}) {
        while (!scene->roots.empty()) DestroyNow(*scene->roots.back());
    }
    scheduler.Clear();
    // A newer engine may have taken over the pointer, and it must keep it.
    if (currentEngine == this) currentEngine = nullptr;
}

// Needs a living engine; call HasCurrent first where there may be none.
Engine& Engine::Current() { return *currentEngine; }
bool Engine::HasCurrent() { return currentEngine != nullptr; }

// --- the frame -----------------------------------------------------------------------------------

template <int HookIndex, typename Hook>
void Engine::RunHook(Hook hook) {
    // Behaviours that go live during the pass wait for the next one.
    HookList& list = hookLists[HookIndex];
    // Fixed before the loop, so entries appended by a hook lie beyond the end of this pass.
    const std::size_t count = list.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because a hook that makes another behaviour live can grow the vector and move
        // its entries.
        const HookEntry entry = list.entries[i];
        // A hole has ready == false, so its null behaviour is never touched.
        if (!entry.ready || (entry.pictureOnly && !framesDrawn)) continue;
        hook(*entry.behaviour);
        // The base hook only marks the class idle there; it never needs this list again.
        if (entry.behaviour->idleHooks & (1 << HookIndex)) LeaveHookList(*entry.behaviour, HookIndex);
    }
}

void Engine::RunPendingStarts() {
    if (pendingStarts.empty()) return;
    // Starts queued by a Start go into the emptied vector and wait for the next call, so the batch
    // being walked does not change.
    startBatch.swap(pendingStarts);
    for (const PendingStart& pending : startBatch) {
        // Must come before the pointer is followed: the behaviour may already be freed.
        if (pending.life.expired()) continue;
        Behaviour& behaviour = *pending.behaviour;
        // A behaviour switched off and on before its Start is queued twice; the started flag drops
        // the second entry.
        if (behaviour.started || !behaviour.live) continue;  // a dormant one is queued again when it wakes
        // Set before the call, so a Start that switches its own behaviour off and on does not get
        // queued again by GoLive.
        behaviour.started = true;
        RefreshReady(behaviour);
        behaviour.Start();
    }
    startBatch.clear();
}

void Engine::Step(float frameTime) {
    // A negative time counts as 0, and a long stall is cut short, which also limits how many fixed
    // steps one frame must catch up on.
    const float unscaled = std::clamp(frameTime, 0.0f, Time::kMaximumFrameStep);
    ++clock.frameCount;
    clock.unscaledFrameTime = unscaled;
    clock.frameTime = unscaled * clock.timeScale;
    clock.realTime += unscaled;

    // 1. Input.
    input.BeginFrame();

    // 2. Fixed steps on scaled time.
    fixedAccumulator += clock.frameTime;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The small
    // tolerance keeps rounding from delaying a step that is due.
    while (fixedAccumulator >= clock.fixedStep - 1e-9) {
        fixedAccumulator -= clock.fixedStep;
        clock.inFixedStep = true;
        clock.fixedTime += clock.fixedStep;
        // Repeated for each step, so a behaviour made live by the previous step has its Start
        // before its first FixedUpdate.
        RunPendingStarts();
        RunHook<Behaviour::kFixedUpdateHook>([](Behaviour& b) { b.FixedUpdate(); });
        if (physicsStep) physicsStep(clock.fixedStep);
        clock.inFixedStep = false;
    }
    // Moved on after the fixed steps, so gameTime holds the previous frame's value while they run.
    clock.gameTime += clock.frameTime;

    // 3. Updates.
    RunPendingStarts();
    RunHook<Behaviour::kUpdateHook>([](Behaviour& b) { b.Update(); });

    // 4. Completions from other threads, then routines and delayed calls.
    if (waitForWorkers) mainThread->WaitForWorkers();
    mainThread->Drain();
    scheduler.Advance();

    // 5. Tweens.
    tweens.Advance(clock.frameTime, clock.unscaledFrameTime);

    // 6. Late updates.
    RunHook<Behaviour::kLateUpdateHook>([](Behaviour& b) { b.LateUpdate(); });

    // 7. Destroys, then a scene change.
    CarryOutDestroys();
    ApplySceneChange();
    // Comes after the destroys, which leave holes, and outside any pass, since it moves entries
    // that a pass finds by index.
    CompactHookLists();

    // 8. Present.
    if (presenter) presenter();
}

// --- hooks ---------------------------------------------------------------------------------------

void Engine::OnComponentAttached(Behaviour& behaviour) {
    // Nothing is lost by returning here: created stays false, and ActivateHierarchy runs OnCreate
    // later.
    if (HooksHeld(*behaviour.owner) || !behaviour.owner->ActiveInHierarchy()) return;
    behaviour.created = true;
    behaviour.OnCreate();
    // OnCreate may have disabled the behaviour, asked for its destruction, switched off its object
    // or already made it live, so all of that is checked again.
    if (behaviour.IsAlive() && behaviour.enabled && !behaviour.live && !behaviour.destroyRequested &&
        behaviour.owner->ActiveInHierarchy()) {
        GoLive(behaviour);
    }
}

// Goes from parent to child, and each component gets OnCreate and OnEnable before the next one is
// looked at. OnCreate runs even for a disabled behaviour; only going live needs enabled.
void Engine::ActivateHierarchy(GameObject& root) {
    if (HooksHeld(root) || !root.ActiveInHierarchy()) return;
    // Indices, not iterators: hooks may add components and children while we walk.
    for (std::size_t i = 0; i < root.components.size(); ++i) {
        Behaviour& behaviour = *root.components[i];
        if (behaviour.destroyRequested) continue;
        if (!behaviour.created) {
            behaviour.created = true;
            behaviour.OnCreate();
        }
        if (!root.ActiveInHierarchy()) return;  // a hook switched the object off again
        if (behaviour.enabled && !behaviour.live && !behaviour.destroyRequested) GoLive(behaviour);
    }
    for (std::size_t i = 0; i < root.children.size(); ++i) {
        GameObject& child = *root.children[i];
        // A child switched off by itself keeps its whole subtree asleep.
        if (child.activeSelf) ActivateHierarchy(child);
        if (!root.ActiveInHierarchy()) return;
    }
}

// Visits switched-off children too; their behaviours are not live, so they get no second
// OnDisable.
void Engine::DeactivateHierarchy(GameObject& root) {
    for (std::size_t i = 0; i < root.components.size(); ++i) {
        Behaviour& behaviour = *root.components[i];
        if (behaviour.live) GoDormant(behaviour);
        scheduler.StopAll(&behaviour);  // routines end with their object's activity
    }
    for (std::size_t i = 0; i < root.children.size(); ++i) DeactivateHierarchy(*root.children[i]);
}

void Engine::GoLive(Behaviour& behaviour) {
    // The flag and the list entries are in place before OnEnable, so a hook that switches the
    // behaviour off again finds a consistent state to undo.
    behaviour.live = true;
    JoinHookLists(behaviour);
    if (behaviour.drawable) behaviour.owner->MarkDrawablesStale();
    if (!behaviour.started) pendingStarts.push_back({&behaviour, behaviour.Life()});
    behaviour.OnEnable();
}

// A queued Start is left in place; RunPendingStarts skips it while the behaviour is dormant.
void Engine::GoDormant(Behaviour& behaviour) {
    behaviour.live = false;
    for (int hook = 0; hook < Behaviour::kHookCount; ++hook) {
        if (behaviour.hookSlots[hook] != Behaviour::kNoSlot) LeaveHookList(behaviour, hook);
    }
    if (behaviour.drawable) behaviour.owner->MarkDrawablesStale();
    behaviour.OnDisable();
}

void Engine::JoinHookLists(Behaviour& behaviour) {
    for (int hook = 0; hook < Behaviour::kHookCount; ++hook) {
        if (behaviour.idleHooks & (1 << hook)) continue;
        std::vector<HookEntry>& entries = hookLists[hook].entries;
        // The slot is the index the next push_back will fill, so these two lines must stay
        // together and in this order.
        behaviour.hookSlots[hook] = static_cast<uint32_t>(entries.size());
        entries.push_back({&behaviour, false, (behaviour.idleHooks & Behaviour::kPictureOnly) != 0});
    }
    RefreshReady(behaviour);
}

// The behaviour must hold a slot for this hook. Its entry is blanked rather than erased, so the
// other slots and the index of a running pass stay valid.
void Engine::LeaveHookList(Behaviour& behaviour, int hook) {
    HookList& list = hookLists[hook];
    list.entries[behaviour.hookSlots[hook]] = {};
    behaviour.hookSlots[hook] = Behaviour::kNoSlot;
    ++list.holes;
}

// Copies started and updateAsleep into the entries, and has to run whenever either changes on a
// listed behaviour. Sleep affects Update alone.
void Engine::RefreshReady(Behaviour& behaviour) {
    for (int hook = 0; hook < Behaviour::kHookCount; ++hook) {
        const uint32_t slot = behaviour.hookSlots[hook];
        if (slot == Behaviour::kNoSlot) continue;
        const bool asleep = hook == Behaviour::kUpdateHook && behaviour.updateAsleep;
        hookLists[hook].entries[slot].ready = behaviour.started && !asleep;
    }
}

void Engine::CompactHookLists() {
    // Moving an entry means writing its behaviour's slot, so wait until holes are a good share.
    for (int hook = 0; hook < Behaviour::kHookCount; ++hook) {
        HookList& list = hookLists[hook];
        // Compacts once a quarter are holes: of 10 entries, 2 holes (8 < 10) are left, while 3
        // holes (12) are closed up.
        if (list.holes == 0 || list.holes * 4 < list.entries.size()) continue;
        std::size_t write = 0;
        for (const HookEntry& entry : list.entries) {
            if (!entry.behaviour) continue;
            // The write position never passes the read position, so packing in place is possible
            // and the order of going live is kept.
            entry.behaviour->hookSlots[hook] = static_cast<uint32_t>(write);
            list.entries[write++] = entry;
        }
        list.entries.resize(write);
        list.holes = 0;
    }
}

void Engine::SendTriggerEnter(GameObject& target, const Collider& other) {
    for (std::size_t i = 0; i < target.components.size(); ++i) {
        Behaviour& behaviour = *target.components[i];
        if (behaviour.live) behaviour.OnTriggerEnter(other);
    }
}

void Engine::SendCollisionEnter(GameObject& target, const Collision& collision) {
    for (std::size_t i = 0; i < target.components.size(); ++i) {
        Behaviour& behaviour = *target.components[i];
        if (behaviour.live) behaviour.OnCollisionEnter(collision);
    }
}

// Looks through the ancestors too, so a root under construction holds back the hooks of everything
// built beneath it.
bool Engine::HooksHeld(const GameObject& object) {
    for (const GameObject* node = &object; node; node = node->parent) {
        if (node->underConstruction) return true;
    }
    return false;
}

// --- objects -------------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    // Under a parent only the parent link is set; the scene is recorded on roots.
    if (parent) {
        ref.parent = parent;
        parent->children.push_back(std::move(object));
    } else {
        AdoptAsRoot(std::move(object), *current);
    }
    return ref;
}

void Engine::AdoptAsRoot(std::unique_ptr<GameObject> object, Scene& scene) {
    object->parent = nullptr;
    object->scene = &scene;
    scene.roots.push_back(std::move(object));
}

// The object must be in its parent's or scene's list. The caller receives ownership, so dropping
// the result frees the whole subtree.
std::unique_ptr<GameObject> Engine::Detach(GameObject& object) {
    auto& siblings = object.parent ? object.parent->children : object.GetScene()->roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent = nullptr;
    object.scene = nullptr;
    return owned;
}

void Engine::Destroy(GameObject& object) {
    // Repeated requests do nothing, so an object is queued once.
    if (object.destroyRequested || !object.IsAlive()) return;
    object.destroyRequested = true;
    pendingDestroys.push_back({&object, object.Life(), true});
}

void Engine::Destroy(Behaviour& behaviour) {
    if (behaviour.destroyRequested || !behaviour.IsAlive()) return;
    behaviour.destroyRequested = true;
    pendingDestroys.push_back({&behaviour, behaviour.Life(), false});
}

void Engine::Destroy(GameObject& object, float delay) {
    if (delay <= 0) {
        Destroy(object);
        return;
    }
    GameObject* target = &object;
    const LifeToken life = object.Life();
    // When the delay is over this only makes the request; the object is freed in the destroy step
    // of that frame. The token goes along because the lambda holds a bare pointer.
    scheduler.Call(delay, [this, target] { Destroy(*target); }, false, life);
}

void Engine::StartAgainOnActivation(GameObject& object) {
    if (object.ActiveInHierarchy()) {
        Log::Error("'{}' is still active: only a switched-off object can start again", object.Name());
        return;
    }
    // With started cleared, GoLive queues a Start again. The created flag stays, so OnCreate is
    // not repeated.
    for (const auto& component : object.components) component->started = false;
    for (const auto& child : object.children) StartAgainOnActivation(*child);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    // A child cannot move alone: its topmost ancestor goes, with everything under it.
    GameObject* root = &object;
    while (root->parent) root = root->parent;
    if (root->scene == persistent.get()) return;
    std::unique_ptr<GameObject> owned = Detach(*root);
    AdoptAsRoot(std::move(owned), *persistent);
}

void Engine::CarryOutDestroys() {
    // OnDestroy hooks may ask for more destroys; carry those out in the same pass.
    for (std::size_t i = 0; i < pendingDestroys.size(); ++i) {
        // A copy, since a hook that asks for another destroy can make the vector reallocate.
        const PendingDestroy pending = pendingDestroys[i];
        // Destroying a parent kills its children's tokens, so their own requests are skipped here.
        if (pending.life.expired()) continue;
        if (pending.isGameObject) {
            DestroyNow(*static_cast<GameObject*>(pending.object));
        } else {
            DestroyNow(*static_cast<Behaviour*>(pending.object));
        }
    }
    pendingDestroys.clear();
}

// Children hear before their parents, while the hierarchy is still whole. A behaviour that never
// had OnCreate gets no OnDestroy.
void Engine::NotifyDestroyed(GameObject& object) {
    for (std::size_t i = 0; i < object.children.size(); ++i) NotifyDestroyed(*object.children[i]);
    for (std::size_t i = 0; i < object.components.size(); ++i) {
        Behaviour& behaviour = *object.components[i];
        if (behaviour.created && behaviour.IsAlive()) {
            behaviour.created = false;  // OnDestroy runs once
            behaviour.OnDestroy();
        }
    }
}

// Runs before any memory is freed, so queued starts and destroys for the subtree are dropped
// instead of following dead pointers.
void Engine::MarkSubtreeDead(GameObject& object) {
    for (const auto& child : object.children) MarkSubtreeDead(*child);
    for (const auto& component : object.components) {
        scheduler.StopAll(component.get());
        component->MarkDead();
    }
    object.MarkDead();
}

// The order matters: OnDisable, then OnDestroy, both with the objects intact, then the tokens
// expire, and last the object is unlinked and freed.
void Engine::DestroyNow(GameObject& object) {
    object.destroyRequested = true;
    if (object.ActiveInHierarchy()) DeactivateHierarchy(object);
    NotifyDestroyed(object);
    MarkSubtreeDead(object);
    std::unique_ptr<GameObject> owned = Detach(object);
    // `owned` frees the whole subtree here.
}

void Engine::DestroyNow(Behaviour& behaviour) {
    GameObject& owner = *behaviour.owner;
    if (behaviour.live) GoDormant(behaviour);
    if (behaviour.created) {
        behaviour.created = false;
        behaviour.OnDestroy();
    }
    scheduler.StopAll(&behaviour);
    behaviour.MarkDead();
    auto& list = owner.components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &behaviour; });
    // Frees the behaviour, so nothing may use the reference afterwards.
    if (it != list.end()) list.erase(it);
}

// The first match wins: each root is tried before its descendants, and roots already due for
// destruction are passed over with their subtrees.
GameObject* Engine::FindObject(std::string_view name) const {
    for (const Scene* scene : {current.get(), persistent.get()}) {
        for (const auto& root : scene->roots) {
            if (root->destroyRequested) continue;
            if (root->name == name) return root.get();
            if (GameObject* found = root->Find(name)) return found;
        }
    }
    return nullptr;
}

// --- scenes --------------------------------------------------------------------------------------

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
    scenes[buildIndex] = {std::move(name), std::move(build)};
}

void Engine::LoadScene(int buildIndex) {
    if (!scenes.contains(buildIndex)) {
        Log::Error("scene {} is not registered", buildIndex);
        return;
    }
    // Only noted here; a second call in the same frame replaces the first.
    pendingScene = buildIndex;
}

void Engine::ApplySceneChange() {
    if (!pendingScene) return;
    const int index = *pendingScene;
    // Cleared before any hook or builder runs, so a LoadScene made by one of them survives for the
    // next frame.
    pendingScene.reset();
    while (!current->roots.empty()) DestroyNow(*current->roots.back());
    // OnDestroy hooks may have asked to destroy persistent objects; those go before the new scene
    // is built.
    CarryOutDestroys();

    const SceneEntry& entry = scenes.at(index);
    // Replaced before the builder runs, because CreateObject adds roots to the current scene.
    current = std::make_unique<Scene>(index, entry.name);
    clock.sceneStartTime = clock.gameTime;
    if (entry.build) entry.build(*this);
    // Copy: a handler may subscribe another.
    const auto handlers = onSceneLoaded;
    for (const auto& handler : handlers) {
        if (handler) handler(*current);
    }
}

// --- templates -----------------------------------------------------------------------------------

void Engine::RegisterTemplate(std::string resourcePath, TemplateBuilder build) {
    // A path registered twice keeps the later builder.
    templates[std::move(resourcePath)] = std::move(build);
}

bool Engine::HasTemplate(std::string_view resourcePath) const { return templates.contains(resourcePath); }

std::vector<std::string> Engine::TemplatePaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, build] : templates) paths.push_back(path);
    return paths;
}

GameObject* Engine::Instantiate(std::string_view resourcePath, GameObject* parent) {
    return Build(resourcePath, parent, nullptr);
}

GameObject* Engine::Instantiate(std::string_view resourcePath, Vec3 position, Quat rotation, GameObject* parent) {
    const Pose pose{position, rotation};
    return Build(resourcePath, parent, &pose);
}

GameObject* Engine::Build(std::string_view resourcePath, GameObject* parent, const Pose* pose) {
    auto it = templates.find(resourcePath);
    if (it == templates.end()) {
        Log::Error("no template at '{}'", resourcePath);
        return nullptr;
    }
    // The object is named after the last part of the path: "a/b/Coin" gives "Coin", and a path
    // without a slash is used whole.
    const std::size_t slash = resourcePath.rfind('/');
    std::string name(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
    GameObject& root = CreateObject(std::move(name), parent);
    // Place the root before its hooks run, so OnCreate sees the final pose.
    if (pose) {
        root.GetTransform().SetPosition(pose->position);
        root.GetTransform().SetRotation(pose->rotation);
    }
    root.underConstruction = true;
    try {
        it->second(root);
    } catch (...) {
        root.underConstruction = false;
        // Destroyed at once instead of queued, so the caller sees the exception and no half-built
        // object remains. Hooks were held, so the template's behaviours have had no OnCreate and
        // get no OnDestroy.
        DestroyNow(root);
        throw;
    }
    root.underConstruction = false;
    // If this was built inside another template, the outer root still holds the hooks, and its own
    // activation runs them later.
    ActivateHierarchy(root);
    return &root;
}
