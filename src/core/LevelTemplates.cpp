/*
 * Builds levels as object trees from their JSON and registers the builders as templates.
 * Registering stores only a function and a path; the level file is read when the template is
 * instantiated. BuildLevel then lays out the lane, trigger volumes, gate, traps and hazards in
 * authored coordinates, links them through the controller and manager on the root, and turns the
 * root half round at the end, so the order of its steps matters. CheckContent runs the same
 * builders over the content and gathers the DataErrors they throw as text.
 */
#include "core/LevelTemplates.h"

#include "core/DataManager.h"
#include "core/GateX2.h"
#include "core/LevelController.h"
#include "enemies/EnemyPreset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "traps/AutoDestroy.h"
#include "traps/BoulderTrap.h"
#include "traps/LaneBounds.h"
#include "traps/MovingObject.h"
#include "traps/SwingingAxe.h"

#include <fmt/format.h>

#include <cmath>

namespace {

constexpr float kLaneThickness = 0.2f;
constexpr float kBorderHeight = 0.6f;
constexpr float kVolumeHeight = 3;
// Levels are authored with new enemies facing +z; the built level is turned half round so that this
// matches the spawner, which creates enemies facing the world's -z.
constexpr Vec3 kSpawnFacing{0, 0, 1};
constexpr float kLevelYaw = 180;

// Degrees about y that turn +z onto the direction: {0, 0, 1} gives 0 and {1, 0, 0} gives 90. x
// goes first into atan2 because yaw is measured from z; y plays no part.
float YawOf(Vec3 direction) { return std::atan2(direction.x, direction.z) * kRadToDeg; }

// Position and size are local, so the box follows its parent's turn and scale. It gets a renderer
// and no collider, so it is only a picture.
GameObject& AddBox(GameObject& parent, const char* name, Vec3 localPosition, Vec3 size, const MaterialRef& material) {
    GameObject& box = parent.GetEngine().CreateObject(name, &parent);
    box.GetTransform().SetLocalPosition(localPosition);
    box.GetTransform().SetLocalScale(size);
    box.AddComponent<MeshRenderer>(Primitive::Box, material);
    return box;
}

// A trigger volume the enemies react to by its tag.
GameObject& AddVolume(GameObject& parent, std::string name, const char* tag, Vec3 position, float yaw, Vec3 size) {
    GameObject& volume = parent.GetEngine().CreateObject(std::move(name), &parent);
    volume.SetTag(tag);
    // The box is centred on its object, so lifting it by half its height stands it on the given
    // point: a height of 3 puts the centre 1.5 up.
    volume.GetTransform().SetPosition(position + Vec3{0, size.y / 2, 0});
    volume.GetTransform().SetEulerAngles({0, yaw, 0});
    BoxCollider& box = volume.AddComponent<BoxCollider>();
    // The size goes to the collider and not to the transform's scale, so that a child such as the
    // finish line keeps its own measurements.
    box.size = size;
    box.isTrigger = true;
    return volume;
}

struct LanePalette {
    MaterialRef floor = MakeMaterial("LaneFloor", {0.86f, 0.88f, 0.92f, 1});
    MaterialRef border = MakeMaterial("LaneBorder", {0.36f, 0.42f, 0.55f, 1});
    MaterialRef ground = MakeMaterial("Ground", {0.55f, 0.78f, 0.55f, 1});
    MaterialRef finish = MakeMaterial("FinishLine", {0.95f, 0.35f, 0.35f, 1});
    MaterialRef gate = MakeMaterial("GateX2", {0.25f, 0.75f, 1.0f, 0.85f});
};

// A level's own ground, lane floor and wall colours ("palette": {"ground": [r, g, b], ...}); what it
// leaves out keeps the common colour. The finish line and the gate look the same everywhere.
LanePalette ReadPalette(const DataReader& level) {
    LanePalette palette;
    if (!level.Has("palette")) return palette;
    const DataReader colours = level.Object("palette");
    // The pairs hold pointers so that the assignment replaces the palette's own member; pairs of
    // materials would change only copies. The border material goes by "walls" in the data.
    for (auto [material, field] : {std::pair{&palette.ground, "ground"}, std::pair{&palette.floor, "floor"},
                                   std::pair{&palette.border, "walls"}}) {
        *material = MakeMaterial((*material)->name, colours.Colour(field, (*material)->color));
    }
    return palette;
}

// Makes one segment for each pair of neighbouring points, with a floor and two walls laid out in
// the segment's own frame, z running along the lane. It needs at least two points and no equal
// neighbours, which BuildLevel checks beforehand.
void BuildLane(GameObject& root, const std::vector<Vec3>& points, float width, const LanePalette& palette) {
    Engine& engine = root.GetEngine();
    GameObject& ground = engine.CreateObject("Ground", &root);
    // The ground box is 1 high and centred at -0.7, so its top lies at -0.2, just where the 0.2
    // thick floor of a lane at height 0 ends.
    ground.GetTransform().SetLocalPosition({0, -kLaneThickness - 0.5f, 0});
    ground.GetTransform().SetLocalScale({200, 1, 200});
    ground.AddComponent<MeshRenderer>(Primitive::Box, palette.ground);
    // Unit box scaled by the transform: the collider follows the object's scale.
    ground.AddComponent<BoxCollider>().size = Vec3::One();

    GameObject& lane = engine.CreateObject("Lane", &root);
    LaneBounds& bounds = lane.AddComponent<LaneBounds>();
    bounds.points = points;
    bounds.width = width;
    const float halfWidth = width / 2;
    auto direction = [&](std::size_t segment) { return (points[segment + 1] - points[segment]).Normalized(); };
    // At a bend the inner wall stops short of the corner and the outer one runs on to close it; the
    // side is the same in both segments' own frames.
    // 0 where the lane runs straight on through a point.
    auto innerSideAt = [&](std::size_t before) {
        // Takes the index of the segment that leads into the bend, so the segment after it must
        // exist. For a lane going +z and then +x, right is {1, 0, 0} and turn is 1, so the inner
        // side is 1, the one called BorderRight below.
        const Vec3 d = direction(before);
        const Vec3 right{d.z, 0, -d.x};
        const float turn = Dot(direction(before + 1), right);
        return std::abs(turn) < 1e-3f ? 0.0f : turn > 0 ? 1.0f : -1.0f;
    };
    // With a width of 4 and a right-angled bend, the inner wall ends 2 before the corner point and
    // the outer one runs 2.3 past it, the extra 0.3 being the thickness of the wall it meets.
    auto wallExtension = [&](float side, float innerSide) {
        if (innerSide == 0) return 0.0f;
        return side == innerSide ? -halfWidth : halfWidth + 0.3f;
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 from = points[i], to = points[i + 1];
        const Vec3 along = to - from;
        GameObject& segment = engine.CreateObject(fmt::format("Segment_{}", i), &lane);
        segment.GetTransform().SetPosition((from + to) * 0.5f);
        segment.GetTransform().SetEulerAngles({0, YawOf(along), 0});
        // Floors overlap by half a width at the corners so bends have no gaps.
        AddBox(segment, "Floor", {0, -kLaneThickness / 2, 0}, {width, kLaneThickness, along.Length() + width}, palette.floor);
        // The lane's two ends are not bends. With four points, segment 0 bends only after, segment
        // 1 on both sides and segment 2 only before; this also keeps innerSideAt within the
        // points.
        const bool bendBefore = i > 0, bendAfter = i + 2 < points.size();
        for (const float side : {-1.0f, 1.0f}) {
            const float atStart = bendBefore ? wallExtension(side, innerSideAt(i - 1)) : 0.15f;
            const float atEnd = bendAfter ? wallExtension(side, innerSideAt(i)) : 0.15f;
            // Unequal extensions move the wall's middle, so z shifts by half their difference. A
            // segment of 10 with 0.15 at the start and -2 at the end gets a wall of 8.15 centred
            // at -1.075, reaching from -5.15 to 3.
            const float length = along.Length() + atStart + atEnd;
            AddBox(segment, side < 0 ? "BorderLeft" : "BorderRight",
                   {side * (halfWidth + 0.15f), kBorderHeight / 2 - 0.1f, (atEnd - atStart) / 2}, {0.3f, kBorderHeight, length},
                   palette.border);
        }
    }
}

TrapController* PlaceTrap(GameObject& parent, const DataReader& slot, std::size_t index) {
    Engine& engine = parent.GetEngine();
    const std::string kind = slot.String("kind");
    const std::string path = "Traps/" + kind;
    // Checking the template first gives a fault that names the slot's field, and lets the
    // instantiated object be used below without a null test.
    if (!engine.HasTemplate(path)) slot.Fail("kind", fmt::format("unknown trap kind '{}'", kind));
    const Vec3 position = slot.Vector3("position");
    const float yaw = slot.Float("yaw", 0);
    GameObject* object = engine.Instantiate(path, position, Quat::Euler({0, yaw, 0}), &parent);
    object->SetName(fmt::format("Trap_{}_{}", index, kind));
    TrapController* trap = object->GetComponent<TrapController>();
    if (!trap) slot.Fail("kind", fmt::format("template '{}' has no trap on its root", path));
    // The slot's own settings go on top of what the template has set up, so this has to follow the
    // instantiation.
    trap->ReadAuthored(slot);
    object->SetActive(false);  // slots are switched on as they are bought
    return trap;
}

// Compares each entry with the one before it, so the first is free: SawTrap, SawTrap, BoulderTrap
// passes, while BoulderTrap, SawTrap is refused at position 1. Positions in the message count from
// 0.
void CheckSyncOrder(const std::vector<Ref<TrapController>>& order, const std::string& file) {
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::string_view kind = order[i]->Kind();
        const std::string_view previous = order[i - 1]->Kind();
        if ((kind == "SawTrap" || kind == "LaserTrap") && previous != kind) {
            throw DataError(fmt::format("{}: sync order position {} is a {} that follows a {}; saws and lasers must follow "
                                        "their own kind",
                                        file, i, kind, previous));
        }
    }
}

void BuildLevel(GameObject& root, const std::string& levelPath) {
    Engine& engine = root.GetEngine();
    Resources& content = engine.Content();
    const std::string file = content.FileOf(levelPath).string();
    // The same path is read in two forms: raw JSON for the layout and palette, which LevelData
    // does not hold, and the typed asset that the controller keeps.
    const DataReader level(content.Json(levelPath), file);
    auto data = content.LoadOrThrow<LevelData>(levelPath);
    const DataReader layout = level.Object("layout");

    const DataReader lane = layout.Object("lane");
    const float width = lane.Float("width", 4);
    const std::vector<Vec3> points = lane.Vector3List("points");
    // This comes before any building because the code below reads points[1] and points[size - 2]
    // without further tests.
    if (points.size() < 2) lane.Fail("points", "a lane needs at least two points");
    // Enemies steer by blending their facing towards a volume's; a turn of nearly 180 degrees would
    // blend through nothing and never happen.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 along = (points[i + 1] - points[i]).Normalized();
        // Equal neighbours leave a segment without a direction, and its yaw, walls and volumes are
        // all worked out from one.
        if (along.SquaredLength() == 0) lane.Fail("points", fmt::format("points {} and {} are the same", i, i + 1));
        // The first stretch has no predecessor, so it is measured against the way new enemies
        // face.
        const Vec3 before = i == 0 ? kSpawnFacing : (points[i] - points[i - 1]).Normalized();
        // The dot product of two unit vectors is the cosine of the turn: a right angle gives 0 and
        // passes, 170 degrees gives about -0.98 and fails. The limit lies near 154 degrees.
        if (Dot(before, along) < -0.9f) {
            lane.Fail("points", i == 0 ? std::string("the lane must not start heading back along -z (new enemies face +z)")
                                       : fmt::format("the lane turns back on itself at point {}; make the U-turn in two bends", i));
        }
    }

    LevelController& controller = root.AddComponent<LevelController>();
    TrapManager& manager = root.AddComponent<TrapManager>();
    controller.LevelData = data;
    controller.trapManager = &manager;

    const LanePalette palette = ReadPalette(level);
    BuildLane(root, points, width, palette);

    GameObject& spawn = engine.CreateObject("EnemySpawnPoint", &root);
    spawn.GetTransform().SetPosition(points[0]);
    // The spawn point faces down the first segment, the same yaw as the first direction volume.
    spawn.GetTransform().SetEulerAngles({0, YawOf(points[1] - points[0]), 0});
    controller.enemySpawnPoint = &spawn;

    // A direction volume at the spawn point and at every bend: reused enemies keep their old facing.
    // Each covers the whole corner square, so a blob that has drifted off the centre line still
    // meets the volume of the next stretch.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        AddVolume(root, fmt::format("Direction_{}", i), "EnemyDirection", points[i], YawOf(points[i + 1] - points[i]),
                  {width, kVolumeHeight, width});
    }
    const Vec3 last = points.back();
    const float finishYaw = YawOf(last - points[points.size() - 2]);
    // The extra 2 of width reaches 1 past each edge of the lane, so a blob at the very side still
    // crosses the finish.
    GameObject& finish = AddVolume(root, "Finish", "Finish", last, finishYaw, {width + 2, kVolumeHeight, 1.5f});
    // The volume's origin is 1.5 above the lane, so the line is moved back down by that much and
    // then raised 0.02, which keeps its faces off the plane of the floor.
    AddBox(finish, "Line", {0, -kVolumeHeight / 2 + 0.02f, 0}, {width + 2, 0.02f, 1.5f}, palette.finish);

    const DataReader gate = layout.Object("gate");
    GameObject& gateObject = engine.CreateObject("GateX2", &root);
    gateObject.SetTag("GateX2");
    gateObject.GetTransform().SetPosition(gate.Vector3("position"));
    gateObject.GetTransform().SetEulerAngles({0, gate.Float("yaw", 0), 0});
    const float gateScale = gate.Float("scale", 1);
    // Posts, beam and collider are all in the gate's local units and grow with this scale: at 2, a
    // gate for a lane of 4 spans 8.
    gateObject.GetTransform().SetLocalScale({gateScale, gateScale, gateScale});
    gateObject.AddComponent<GateX2>();
    BoxCollider& gateVolume = gateObject.AddComponent<BoxCollider>();
    gateVolume.isTrigger = true;
    // Unlike the other volumes, the gate's object stays at floor level and the collider is raised
    // instead, since the posts and beam are measured from the floor.
    gateVolume.center = {0, 1, 0};
    gateVolume.size = {width, 2, 0.4f};
    for (const float side : {-1.0f, 1.0f}) {
        AddBox(gateObject, "Post", {side * width / 2, 1, 0}, {0.25f, 2, 0.25f}, palette.gate);
    }
    // The posts' outer faces lie half a post beyond the lane's edges. For a width of 4 they are
    // 4.25 apart, the length of the beam.
    AddBox(gateObject, "Beam", {0, 2, 0}, {width + 0.25f, 0.25f, 0.25f}, palette.gate);
    gateObject.SetActive(false);
    controller.gateX2 = &gateObject;

    GameObject& trapsRoot = engine.CreateObject("Traps", &root);
    const std::vector<DataReader> slots = layout.Array("traps");
    if (slots.empty()) layout.Fail("traps", "a level needs at least one trap");
    for (std::size_t i = 0; i < slots.size(); ++i) {
        TrapController* trap = PlaceTrap(trapsRoot, slots[i], i);
        // Both lists take the traps in slot order, so one index means the same trap in either of
        // them and in syncOrder.
        controller.traps.emplace_back(trap);
        manager.traps.emplace_back(trap);
    }
    // Hazards swing on their own clock from the start; they are not slots.
    GameObject& hazardsRoot = engine.CreateObject("Hazards", &root);
    const std::vector<DataReader> hazards = layout.ArrayOrEmpty("hazards");
    for (std::size_t i = 0; i < hazards.size(); ++i) {
        const std::string kind = hazards[i].String("kind");
        if (kind != "SwingingAxe") hazards[i].Fail("kind", fmt::format("unknown hazard kind '{}'", kind));
        GameObject* axe = engine.Instantiate("Traps/" + kind, hazards[i].Vector3("position"),
                                             Quat::Euler({0, hazards[i].Float("yaw", 0), 0}), &hazardsRoot);
        if (SwingingAxe* swing = axe ? axe->GetComponentInChildren<SwingingAxe>(true) : nullptr) swing->ReadAuthored(hazards[i]);
    }

    if (layout.Has("syncOrder")) {
        for (const int index : layout.IntList("syncOrder")) {
            // The range test must come before the index is used below. With five slots the allowed
            // entries are 0 to 4.
            if (index < 0 || static_cast<std::size_t>(index) >= slots.size()) {
                layout.Fail("syncOrder", fmt::format("entries must be trap indices from 0 to {}", slots.size() - 1));
            }
            manager.trapSyncOrder.push_back(controller.traps[static_cast<std::size_t>(index)]);
        }
        manager.overrideSyncOrder = true;
    }
    // This also runs when the file gives no syncOrder, so the order the manager falls back on has
    // to keep the rule too.
    CheckSyncOrder(manager.SyncOrder(), file);
    const Quat turn = Quat::Euler({0, kLevelYaw, 0});
    // The turn comes once everything is in place, so the children swing round with the root; one
    // given an authored world position after this would miss it. With the root at the origin, a
    // point at {2, 0, 5} ends at {-2, 0, -5}.
    root.GetTransform().SetLocalRotation(turn * root.GetTransform().LocalRotation());
    // Boulders roll along a stored rotation, not a transform: turn it with the level.
    for (const Ref<TrapController>& trap : controller.traps) {
        if (auto* boulders = dynamic_cast<BoulderTrap*>(trap.Get())) boulders->boulderRotation = turn * boulders->boulderRotation;
    }
    // Curved rails are drawn as world-space lines: draw them again where the turn has put them.
    std::vector<MovingObject*> sliders;
    root.GetComponentsInChildren(sliders, true);
    for (MovingObject* slider : sliders) slider->FitTrack();
}

void BuildBurstFx(GameObject& root, Color color, int count, float speed) {
    ParticleSystem& burst = root.AddComponent<ParticleSystem>();
    burst.color = color;
    burst.speed = speed;
    burst.spread = 1;
    burst.lifetime = 0.7f;
    // No steady flow: the particles come from the single Emit in EmitOnStart.
    burst.ratePerSecond = 0;
    burst.size = 0.25f;
    // Outlasts the 0.7 second lifetime, so particles emitted at the start have faded before the
    // object goes.
    root.AddComponent<AutoDestroy>().destroyTime = 1.2f;
    // The burst waits for Start because count is filled in only after AddComponent has returned;
    // emitting from OnCreate would still see 0.
    struct EmitOnStart : Behaviour {
        int count = 0;
        void Start() override {
            if (auto* system = Owner().GetComponent<ParticleSystem>()) system->Emit(count);
        }
    };
    root.AddComponent<EmitOnStart>().count = count;
}

}  // namespace

void RegisterLevelTemplates(Engine& engine) {
    for (int n = 1; n <= LevelData::kLevelCount; ++n) {
        // The builder captures this string by value, since it runs long after the loop's own copy
        // is gone.
        const std::string levelPath = fmt::format("Levels/Level_{}", n);
        engine.RegisterTemplate(fmt::format("LevelTemplates/Level_{}", n),
                                [levelPath](GameObject& root) { BuildLevel(root, levelPath); });
    }
    engine.RegisterTemplate("TrapSpawnFx", [](GameObject& root) { BuildBurstFx(root, {1, 1, 1, 1}, 24, 4); });
    engine.RegisterTemplate("SpeedUpgradeFx", [](GameObject& root) { BuildBurstFx(root, {1, 0.9f, 0.2f, 1}, 16, 5); });
}

// Each level has its own try block, so a broken one does not hide faults in the next. Within one
// level the first DataError ends its check, so repairing it may bring up another.
std::vector<std::string> CheckContent(Engine& engine) {
    std::vector<std::string> faults;
    for (int n = 1; n <= LevelData::kLevelCount; ++n) {
        const std::string levelPath = fmt::format("Levels/Level_{}", n);
        try {
            auto data = engine.Content().LoadOrThrow<LevelData>(levelPath);
            if (!engine.HasTemplate(data->levelTemplate)) {
                throw DataError(fmt::format("{}: field 'levelTemplate': no template '{}'", engine.Content().FileOf(levelPath).string(),
                                            data->levelTemplate));
            }
            // Instantiating runs the level's builder, and with it the layout checks made there.
            GameObject* level = engine.Instantiate(data->levelTemplate);
            if (level) engine.Destroy(*level);
        } catch (const DataError& error) {
            faults.emplace_back(error.what());
        }
    }
    for (std::string& fault : EnemyPresetSet::Check(engine)) faults.push_back(std::move(fault));
    try {
        // Called only for the DataError it may throw; the result is dropped.
        DataManager::ConfiguredPassphrase(engine.Content());
    } catch (const DataError& error) {
        faults.emplace_back(error.what());
    }
    for (const std::string& path : engine.TemplatePaths()) {
        // The level templates were built in the first loop, and building them again would list
        // their faults twice.
        if (path.starts_with("LevelTemplates/")) continue;
        try {
            // Here other standard exceptions also become faults, so one failing template does not
            // end the whole check.
            if (GameObject* object = engine.Instantiate(path)) engine.Destroy(*object);
        } catch (const DataError& error) {
            faults.emplace_back(fmt::format("template '{}': {}", path, error.what()));
        } catch (const std::exception& error) {
            faults.emplace_back(fmt::format("template '{}': {}", path, error.what()));
        }
    }
    engine.Step(0.02f);  // carry out the destroys
    return faults;
}
