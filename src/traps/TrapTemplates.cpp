/*
 * Builds the traps, projectiles and effects out of primitives, trigger volumes and behaviours, and
 * registers each builder under a template path. A builder receives an empty root, hangs nodes and
 * parts beneath it through the small helpers, then hands the trap component references to the
 * pieces it drives. Animated traps are held together by names: a clip's track must spell the path
 * of the child node it moves. The damage volumes sit on the moving nodes, so they follow the
 * motion without code of their own.
 */
#include "traps/TrapTemplates.h"

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "traps/AnimatedTrap.h"
#include "traps/ArrowObject.h"
#include "traps/ArrowPool.h"
#include "traps/AutoDestroy.h"
#include "traps/AutoRotate.h"
#include "traps/BoulderObject.h"
#include "traps/BoulderPool.h"
#include "traps/BoulderTrap.h"
#include "traps/CannonBall.h"
#include "traps/CannonTrap.h"
#include "traps/CrossbowTrap.h"
#include "traps/FlameTrap.h"
#include "traps/LaserTrap.h"
#include "traps/LightningEffect.h"
#include "traps/MovingObject.h"
#include "traps/RotatingSpikeTrap.h"
#include "traps/SawTrap.h"
#include "traps/SwingingAxe.h"
#include "traps/TeslaCoil.h"
#include "traps/WallTrap.h"

#include <cmath>
#include <string>

// Every trap stands on the ground at its root with the lane running along its local +Z. Damaging
// parts carry trigger volumes tagged "Axe"; the enemies react to those.
namespace {

// Each path is used twice, by the trap or pool that asks for the template and by the registration
// at the end, so both sides must go on sharing the constant.
constexpr const char* kWallArrow = "Projectiles/WallArrow";
constexpr const char* kCrossbowArrow = "Projectiles/CrossbowArrow";
constexpr const char* kCannonBall = "Projectiles/CannonBall";
constexpr const char* kBoulder = "Projectiles/Boulder";
constexpr const char* kExplosion = "Effects/Explosion";
constexpr const char* kLightning = "Effects/Lightning";

// One set of materials for all templates; parts built from the same entry are given the same
// reference instead of making a material each.
struct Palette {
    MaterialRef steel = MakeMaterial("TrapSteel", {0.72f, 0.75f, 0.8f, 1});
    MaterialRef darkSteel = MakeMaterial("TrapDarkSteel", {0.3f, 0.32f, 0.38f, 1});
    MaterialRef groove = MakeMaterial("TrapGroove", {0.18f, 0.18f, 0.22f, 1});
    MaterialRef paint = MakeMaterial("TrapPaint", {0.95f, 0.72f, 0.15f, 1});
    MaterialRef red = MakeMaterial("TrapRed", {0.85f, 0.2f, 0.2f, 1});
    MaterialRef laser = MakeMaterial("LaserBeam", {1, 0.1f, 0.1f, 0.9f});
    MaterialRef wood = MakeMaterial("TrapWood", {0.6f, 0.4f, 0.22f, 1});
    MaterialRef stone = MakeMaterial("TrapStone", {0.58f, 0.56f, 0.54f, 1});
    MaterialRef darkStone = MakeMaterial("TrapDarkStone", {0.42f, 0.4f, 0.4f, 1});
    MaterialRef copper = MakeMaterial("TrapCopper", {0.85f, 0.5f, 0.25f, 1});
    MaterialRef glow = MakeMaterial("TeslaGlow", {0.55f, 0.85f, 1, 1});
    MaterialRef iron = MakeMaterial("CannonIron", {0.16f, 0.16f, 0.18f, 1});
};

// Built on the first call rather than at program start, so no material is made before a builder
// needs one. Later calls return the same palette.
const Palette& Colours() {
    static const Palette palette;
    return palette;
}

// Bursts its particle system once each time it is switched on: explosions, impact flashes.
class EmitOnEnable : public Behaviour {
public:
    // Particles per burst; the builders below set their own number.
    int count = 20;

protected:
    // Looks for the system on its own object only, so the two components must share a node;
    // without a system nothing happens.
    void OnEnable() override {
        if (ParticleSystem* system = Owner().GetComponent<ParticleSystem>()) system->Emit(count);
    }
};

// Creates an unscaled child with position and angles local to the parent. Names of animated nodes
// are more than labels: clip tracks refer to them, so renaming one means renaming its track.
GameObject& Node(GameObject& parent, const char* name, Vec3 position = {}, Vec3 euler = {}) {
    GameObject& node = parent.GetEngine().CreateObject(name, &parent);
    node.GetTransform().SetLocalPosition(position);
    node.GetTransform().SetLocalEulerAngles(euler);
    return node;
}

// A node with a look. The scale stays on the part and would stretch anything hung beneath it,
// which is why moving groups are plain nodes with parts as their children.
GameObject& Part(GameObject& parent, const char* name, Primitive mesh, const MaterialRef& material, Vec3 position,
                 Vec3 scale, Vec3 euler = {}) {
    GameObject& part = Node(parent, name, position, euler);
    part.GetTransform().SetLocalScale(scale);
    part.AddComponent<MeshRenderer>(mesh, material);
    return part;
}

// Tag and volume go on the same object, with centre and size in that object's local space. The box
// is returned so that a trap can keep hold of it, as the flame trap does to switch it.
BoxCollider& AxeBox(GameObject& object, Vec3 center, Vec3 size) {
    object.SetTag("Axe");
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = center;
    box.size = size;
    return box;
}

// The round counterpart, used by the boulder and the lightning hit.
SphereCollider& AxeSphere(GameObject& object, Vec3 center, float radius) {
    object.SetTag("Axe");
    SphereCollider& sphere = object.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.center = center;
    sphere.radius = radius;
    return sphere;
}

// A body that is moved by command and that neither forces nor gravity push about. It belongs on
// the node that moves, so that volumes and looks beneath it are carried along.
Rigidbody& KinematicBody(GameObject& object) {
    Rigidbody& body = object.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    return body;
}

// Animated-trap clips are one strike long and loop, so "Time" counts strikes and the restart of the
// motion time lands on the same pose.
Animator& StrikeAnimator(GameObject& root, AnimatedTrap& trap, AnimationClip clip) {
    Animator& animator = root.AddComponent<Animator>();
    // Only this helper names a time parameter; the crossbow adds its Animator without one.
    animator.timeParameter = "Time";
    animator.Play(std::move(clip));
    trap.animator = &animator;
    return animator;
}

void Post(GameObject& parent, const char* name, Vec3 foot, float height, const MaterialRef& material) {
    // The cylinder is centred on its position, so it is raised by half its height to stand on
    // `foot`: a post of 2.2 has its centre at 1.1.
    Part(parent, name, Primitive::Cylinder, material, foot + Vec3{0, height / 2, 0}, {0.25f, height, 0.25f});
}

// --- sliding blades ------------------------------------------------------------------------------

// The slider's object sits on the ground at the stroke's centre; its look rides above it.
MovingObject& Slider(GameObject& root, const char* name) {
    // An unscaled node, so the blade or laser parts added by the callers keep their sizes.
    GameObject& slider = Node(root, name);
    MovingObject& mover = slider.AddComponent<MovingObject>();
    mover.rb = &KinematicBody(slider);
    // The groove hangs from the root, not the slider, and so stays put while the slider moves.
    // Height 0.02 centred at 0.01 rests it exactly on the ground.
    GameObject& groove = Part(root, "Groove", Primitive::Box, Colours().groove, {0, 0.01f, 0}, {1, 0.02f, 0.3f});
    mover.track = &groove;
    mover.trackMargin = 0.6f;
    // Takes no arguments, so the track and its margin have to be set beforehand.
    mover.FitTrack();
    return mover;
}

void BuildSawTrap(GameObject& root) {
    SawTrap& trap = root.AddComponent<SawTrap>();
    MovingObject& blade = Slider(root, "Blade");
    // Centre 0.35 and height 1.1 span -0.2 to 0.9, so the lower edge of blade and volume is sunk
    // in the floor. The volume belongs to the slider, not the spinner, and does not turn with the
    // disc.
    AxeBox(blade.Owner(), {0, 0.35f, 0}, {1.1f, 1.1f, 0.3f});
    // Stood up across the lane and spun about its own axle.
    GameObject& spinner = Node(blade.Owner(), "Spinner", {0, 0.35f, 0}, {90, 0, 0});
    AutoRotate& spin = spinner.AddComponent<AutoRotate>();
    spin.speed = 9;
    Part(spinner, "Disc", Primitive::Disc, Colours().steel, {}, {1.1f, 0.05f, 1.1f});
    Part(spinner, "Hub", Primitive::Cylinder, Colours().darkSteel, {}, {0.25f, 0.1f, 0.25f});
    constexpr int kTeeth = 12;
    for (int i = 0; i < kTeeth; ++i) {
        // Twelve teeth stand 30 degrees apart. Tooth 3 is at 90 degrees, which places it at (0, 0,
        // 0.58), just outside the disc's radius of 0.55.
        const float angle = 360.0f * static_cast<float>(i) / kTeeth;
        const float radians = angle * kDegToRad;
        // The roll of -90 lays the cone along X and the yaw of -angle then turns it outwards,
        // matching the cosine and sine of its position.
        Part(spinner, "Tooth", Primitive::Cone, Colours().steel, {0.58f * std::cos(radians), 0, 0.58f * std::sin(radians)},
             {0.04f, 0.14f, 0.1f}, {0, -angle, -90});
    }
    trap.sawBlade = &blade;
}

void BuildLaserTrap(GameObject& root) {
    LaserTrap& trap = root.AddComponent<LaserTrap>();
    MovingObject& laser = Slider(root, "Laser");
    // Reaches from the ground to 1.8 and is wider than the visible beam, 0.25 against 0.07, so a
    // near touch counts as well.
    AxeBox(laser.Owner(), {0, 0.9f, 0}, {0.25f, 1.8f, 0.25f});
    Part(laser.Owner(), "Emitter", Primitive::Cylinder, Colours().darkSteel, {0, 0.08f, 0}, {0.4f, 0.16f, 0.4f});
    Part(laser.Owner(), "Beam", Primitive::Box, Colours().laser, {0, 0.95f, 0}, {0.07f, 1.6f, 0.07f});
    Part(laser.Owner(), "Lens", Primitive::Sphere, Colours().red, {0, 0.17f, 0}, {0.16f, 0.16f, 0.16f});
    trap.laser = &laser;
}

// --- turning and burning -------------------------------------------------------------------------

void BuildRotatingSpikeTrap(GameObject& root) {
    RotatingSpikeTrap& trap = root.AddComponent<RotatingSpikeTrap>();
    // Child of the root, so the hub stands still while the roller turns above it.
    Part(root, "Hub", Primitive::Cylinder, Colours().darkSteel, {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    GameObject& roller = Node(root, "Roller", {0, 0.5f, 0});
    trap.rb = &KinematicBody(roller);
    // Wide enough for the spikes on both sides: their tips reach 0.35 + 0.175 = 0.525 from the
    // axle, inside the box's half depth of 0.55.
    AxeBox(Node(roller, "Spikes"), {}, {3.6f, 0.6f, 1.1f});
    // Scale applies before rotation, so the length of 3.6 is given as Y and the roll of 90 lays it
    // along X.
    Part(roller, "Drum", Primitive::Cylinder, Colours().steel, {}, {0.4f, 3.6f, 0.4f}, {0, 0, 90});
    constexpr int kRows = 7;
    for (int i = 0; i < kRows; ++i) {
        // Dividing by `kRows - 1` puts the first and last rows on the ends: i = 0 gives -1.5, i =
        // 3 gives 0 and i = 6 gives 1.5.
        const float x = -1.5f + 3.0f * static_cast<float>(i) / (kRows - 1);
        for (const float side : {-1.0f, 1.0f}) {
            // A pitch of plus or minus 90 points the cone away from the drum. Its base lies 0.175
            // from the axle, within the drum's radius of 0.2, so no gap shows.
            Part(roller, "Spike", Primitive::Cone, Colours().darkSteel, {x, 0, side * 0.35f}, {0.16f, 0.35f, 0.16f},
                 {side * 90, 0, 0});
        }
    }
}

void BuildFlameTrap(GameObject& root) {
    FlameTrap& trap = root.AddComponent<FlameTrap>();
    Part(root, "Nozzle", Primitive::Box, Colours().darkSteel, {0, 0.06f, 0}, {0.8f, 0.12f, 0.8f});
    Part(root, "Grate", Primitive::Disc, Colours().groove, {0, 0.125f, 0}, {0.5f, 0.01f, 0.5f});
    struct Jet {
        const char* name;
        Color color;
        float speed;
        float size;
    };
    // Two jets share one nozzle: a fast, narrow core inside a slower, larger glow. A core particle
    // covers about 5.5 * 0.35 = 1.9 in its life, close to the 1.8 height of the damage volume, so
    // a change to one calls for a change to the other.
    for (const Jet& jet : {Jet{"Core", {1, 0.45f, 0.08f, 1}, 5.5f, 0.35f}, Jet{"Glow", {1, 0.85f, 0.2f, 0.8f}, 4, 0.5f}}) {
        ParticleSystem& flame = Node(root, jet.name, {0, 0.15f, 0}).AddComponent<ParticleSystem>();
        flame.color = jet.color;
        flame.speed = jet.speed;
        flame.size = jet.size;
        flame.spread = 0.15f;
        flame.lifetime = 0.35f;
        flame.ratePerSecond = 60;
        flame.gravity = -2;  // hot: it rises
        // Both jets go into the trap's list so that it can drive them together.
        trap.particles.emplace_back(&flame);
    }
    // Off until the first switch, like the jets.
    BoxCollider& volume = AxeBox(Node(root, "Flame"), {0, 0.9f, 0}, {1.0f, 1.8f, 1.0f});
    volume.SetEnabled(false);
    trap.boxCollider = &volume;
}

// --- animated strikes ----------------------------------------------------------------------------

void BuildHammerTrap(GameObject& root) {
    HammerTrap& trap = root.AddComponent<HammerTrap>();
    Post(root, "Post", {2.6f, 0, 0}, 0.8f, Colours().darkSteel);
    // The pivot is at the post and the arm runs 2.6 back towards local -X, so the level arm puts
    // the head at x = 0, the middle of the lane.
    GameObject& arm = Node(root, "Arm", {2.6f, 0.6f, 0});
    Part(arm, "Handle", Primitive::Cylinder, Colours().wood, {-1.3f, 0, 0}, {0.14f, 2.6f, 0.14f}, {0, 0, 90});
    GameObject& head = Part(arm, "Head", Primitive::Box, Colours().darkSteel, {-2.6f, 0, 0}, {1.2f, 0.7f, 1.1f});
    // The size stays at one because the head part itself carries the scale of 1.2 by 0.7 by 1.1.
    AxeBox(head, {}, Vec3::One());

    AnimationClip clip{.name = "HammerStrike"};
    // At -80 degrees the head is raised to about (2.15, 3.16). It waits there until 0.55, falls by
    // 0.68, lies until 0.8 and is back up at 1, in the pose of time 0.
    clip.Track("Arm")
        .KeyRotation(0, {0, 0, -80})
        .KeyRotation(0.55f, {0, 0, -80})
        .KeyRotation(0.68f, {0, 0, 0})
        .KeyRotation(0.8f, {0, 0, 0}, true)
        .KeyRotation(1, {0, 0, -80});
    StrikeAnimator(root, trap, std::move(clip));
}

void BuildDrillTrap(GameObject& root) {
    DrillTrap& trap = root.AddComponent<DrillTrap>();
    Post(root, "PostLeft", {-1.2f, 0, 0}, 2.9f, Colours().paint);
    Post(root, "PostRight", {1.2f, 0, 0}, 2.9f, Colours().paint);
    Part(root, "Beam", Primitive::Box, Colours().paint, {0, 2.95f, 0}, {2.7f, 0.25f, 0.35f});
    GameObject& drill = Node(root, "Drill", {0, 2, 0});
    // On the drill node, so it sinks with the bit: it spans 1.5 to 2.5 at rest and 0.05 to 1.05 at
    // the lowest point.
    AxeBox(drill, {}, {0.7f, 1.0f, 0.7f});
    Part(drill, "Chuck", Primitive::Cylinder, Colours().darkSteel, {0, 0.7f, 0}, {0.35f, 0.4f, 0.35f});
    // Turned by 180 degrees so that the cone's tip points down.
    GameObject& bit = Part(drill, "Bit", Primitive::Cone, Colours().steel, {}, {0.6f, 1.0f, 0.6f}, {180, 0, 0});
    // Only the bit spins; the chuck and the volume just move up and down.
    bit.AddComponent<AutoRotate>().speed = 10;

    AnimationClip clip{.name = "DrillStrike"};
    // Waits at 2 until 0.35, plunges to 0.55 by 0.5, stays down until 0.8 and climbs back. At 0.55
    // the tip is 0.05 above the floor, since the bit is 1 long and centred on the node.
    clip.Track("Drill")
        .KeyPosition(0, {0, 2, 0})
        .KeyPosition(0.35f, {0, 2, 0})
        .KeyPosition(0.5f, {0, 0.55f, 0})
        .KeyPosition(0.8f, {0, 0.55f, 0}, true)
        .KeyPosition(1, {0, 2, 0});
    StrikeAnimator(root, trap, std::move(clip));
}

void BuildRotatingGrinderTrap(GameObject& root) {
    RotatingGrinderTrap& trap = root.AddComponent<RotatingGrinderTrap>();
    Part(root, "Frame", Primitive::Box, Colours().darkSteel, {0, 0.05f, 0}, {4.2f, 0.1f, 1.6f});
    // One still volume covers both drums, from the floor to 0.7. It is on its own node because on
    // a drum it would turn round with it.
    AxeBox(Node(root, "Teeth", {0, 0.35f, 0}), {}, {3.8f, 0.7f, 1.4f});
    AnimationClip clip{.name = "GrinderTurn"};
    for (const float side : {-1.0f, 1.0f}) {
        // The same string names the node and its track below, which is what ties the two together.
        const char* name = side < 0 ? "DrumBack" : "DrumFront";
        // The drums' axles are 0.72 apart, the diameter of a ring, so the rings of the two drums
        // just meet in the middle.
        GameObject& drum = Node(root, name, {0, 0.35f, side * 0.36f});
        Part(drum, "Roller", Primitive::Cylinder, Colours().steel, {}, {0.6f, 3.8f, 0.6f}, {0, 0, 90});
        for (int ring = 0; ring < 6; ++ring) {
            // Six rings from -1.6 to -1.6 + 0.64 * 5 = 1.6, evenly spread along the roller.
            const float x = -1.6f + 0.64f * static_cast<float>(ring);
            Part(drum, "Ring", Primitive::Cylinder, Colours().darkSteel, {x, 0, 0}, {0.72f, 0.12f, 0.72f}, {0, 0, 90});
        }
        // The only part of a drum that lies off its axle, and so the one that visibly travels
        // round.
        Part(drum, "Ridge", Primitive::Box, Colours().darkSteel, {0, 0.32f, 0}, {3.8f, 0.1f, 0.1f});
        // A turn per strike, keyed in thirds so each blend is the short way round; the drums meet
        // turning inwards.
        const float turn = side < 0 ? 360.0f : -360.0f;
        AnimationTrack& track = clip.Track(name);
        for (int third = 0; third <= 3; ++third) {
            // The back drum gets 0, 120, 240 and 360 degrees at times 0, 1/3, 2/3 and 1. With keys
            // at 0 and 360 alone, both ends would be the same rotation and the blend would stand
            // still.
            track.KeyRotation(static_cast<float>(third) / 3, {turn * static_cast<float>(third) / 3, 0, 0});
        }
    }
    // Comes after the loop because each drum adds its own track to the clip, which is given away
    // here.
    StrikeAnimator(root, trap, std::move(clip));
}

void BuildSpikeGateTrap(GameObject& root) {
    SpikeGateTrap& trap = root.AddComponent<SpikeGateTrap>();
    Part(root, "Plate", Primitive::Box, Colours().darkSteel, {0, 0.01f, 0}, {4.2f, 0.02f, 0.6f});
    // Hidden below the floor between strikes, low enough that its volume misses enemies' feet.
    GameObject& spikes = Node(root, "Spikes", {0, -1, 0});
    // The box spans the node's y plus 0 to 0.8: from -1 to -0.2 while lowered and from 0 to 0.8
    // while raised.
    AxeBox(spikes, {0, 0.4f, 0}, {4, 0.8f, 0.4f});
    for (int i = 0; i < 9; ++i) {
        // Nine spikes run from -1.8 to 1.8. Each is 0.35 wide at a spacing of 0.45, and the row's
        // outer edges at 1.975 stay inside the box's half width of 2.
        Part(spikes, "Spike", Primitive::Cone, Colours().steel, {-1.8f + 0.45f * static_cast<float>(i), 0.4f, 0},
             {0.35f, 0.8f, 0.35f});
    }
    AnimationClip clip{.name = "SpikeGateStrike"};
    // Rises within 0.08 of the strike and sinks more slowly, over 0.2. The first key equals the
    // node's starting position, so there is no jump when the clip begins.
    clip.Track("Spikes")
        .KeyPosition(0, {0, -1, 0})
        .KeyPosition(0.4f, {0, -1, 0})
        .KeyPosition(0.48f, {0, 0, 0})
        .KeyPosition(0.75f, {0, 0, 0}, true)
        .KeyPosition(0.95f, {0, -1, 0})
        .KeyPosition(1, {0, -1, 0});
    StrikeAnimator(root, trap, std::move(clip));
}

// --- projectile traps ----------------------------------------------------------------------------

// An arrow flying along its +Z; `height` lifts its look and volume off its root.
void BuildArrow(GameObject& root, float height) {
    // Tag, body and volume are on the root, so the whole arrow moves as one; only the parts are
    // children.
    root.SetTag("Axe");
    Rigidbody& body = root.AddComponent<Rigidbody>();
    // A trigger rests on nothing, so with gravity the arrow would drop out of its line and through
    // the floor.
    body.useGravity = false;
    body.mass = 0.2f;
    BoxCollider& volume = root.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    // Along Z the volume runs from -0.4 to 0.6, covering nearly the whole arrow, whose tip ends at
    // 0.63.
    volume.center = {0, height, 0.1f};
    volume.size = {0.25f, 0.25f, 1.0f};
    // Cylinders and cones stand along Y, so a pitch of 90 lays shaft and tip along the flight
    // direction.
    Part(root, "Shaft", Primitive::Cylinder, Colours().wood, {0, height, 0}, {0.06f, 0.9f, 0.06f}, {90, 0, 0});
    Part(root, "Tip", Primitive::Cone, Colours().steel, {0, height, 0.52f}, {0.14f, 0.22f, 0.14f}, {90, 0, 0});
    // Two thin plates at the same spot, one flat and one upright, form the cross of the fletching.
    Part(root, "Vane", Primitive::Box, Colours().red, {0, height, -0.38f}, {0.22f, 0.02f, 0.16f});
    Part(root, "Vane", Primitive::Box, Colours().red, {0, height, -0.38f}, {0.02f, 0.22f, 0.16f});
    root.AddComponent<ArrowObject>().rb = &body;
}

void BuildWallTrap(GameObject& root) {
    // The wall faces along its forward; arrows leave through the slot at the height they fly.
    Part(root, "Block", Primitive::Box, Colours().stone, {0, 0.65f, 0}, {1.2f, 1.3f, 0.6f});
    // The block's face is at z = 0.3 and the slot reaches 0.315, so it stands proud of the stone
    // instead of being hidden in it. Its height of 0.6 must match the height given to the wall
    // arrow at registration.
    Part(root, "Slot", Primitive::Box, Colours().groove, {0, 0.6f, 0.305f}, {0.5f, 0.12f, 0.02f});
    Part(root, "Cap", Primitive::Box, Colours().darkStone, {0, 1.35f, 0}, {1.3f, 0.1f, 0.7f});
    // The pool is a component of the same root and holds the template path; the trap only gets a
    // reference to the pool.
    ArrowPool& pool = root.AddComponent<ArrowPool>();
    pool.arrowTemplate = kWallArrow;
    WallTrap& trap = root.AddComponent<WallTrap>();
    trap.arrowPool = &pool;
}

void BuildCrossbowTrap(GameObject& root) {
    // The stock lies along local X and the bow shoots towards local -X, the way loaded arrows point.
    CrossbowTrap& trap = root.AddComponent<CrossbowTrap>();
    Post(root, "Post", {0, 0, 0}, 0.65f, Colours().wood);
    Part(root, "Stock", Primitive::Box, Colours().wood, {0, 0.7f, 0}, {1.2f, 0.14f, 0.2f});
    GameObject& bow = Node(root, "Bow", {-0.45f, 0.72f, 0});
    for (const float side : {-1.0f, 1.0f}) {
        GameObject& limb = Node(bow, side < 0 ? "LimbLeft" : "LimbRight");
        // The bar is 0.64 long and offset by half of that, so its inner end lies on the limb node.
        // Turning the node therefore bends the limb from the middle of the bow.
        Part(limb, "Limb", Primitive::Box, Colours().darkSteel, {0, 0, side * 0.32f}, {0.08f, 0.08f, 0.64f});
    }
    Part(root, "String", Primitive::Box, Colours().groove, {0.15f, 0.72f, 0}, {0.02f, 0.02f, 1.1f});
    // Marks where an arrow is loaded, just above the string and stock.
    trap.arrowPosition = &Node(root, "ArrowPosition", {-0.1f, 0.8f, 0});
    trap.arrowTemplate = kCrossbowArrow;

    // One shot per cycle: release, then reload and draw again.
    AnimationClip clip{.name = "CrossbowCycle", .length = 2};
    // Drawn at x = 0.15, the string snaps to -0.42 between 0.8 and 0.9, rests until 1.2 and is
    // pulled back by 1.9. The keys run to 2, which is why the clip sets its length.
    clip.Track("String")
        .KeyPosition(0, {0.15f, 0.72f, 0})
        .KeyPosition(0.8f, {0.15f, 0.72f, 0})
        .KeyPosition(0.9f, {-0.42f, 0.72f, 0})
        .KeyPosition(1.2f, {-0.42f, 0.72f, 0}, true)
        .KeyPosition(1.9f, {0.15f, 0.72f, 0})
        .KeyPosition(2, {0.15f, 0.72f, 0});
    for (const float side : {-1.0f, 1.0f}) {
        // The limbs are grandchildren of the root, so their track needs the path through "Bow".
        // Opposite signs bend the mirrored limbs the same way: at 18 degrees both tips move about
        // 0.64 * sin 18 = 0.2 towards the drawn string.
        clip.Track(std::string("Bow/") + (side < 0 ? "LimbLeft" : "LimbRight"))
            .KeyRotation(0, {0, side * 18, 0})
            .KeyRotation(0.8f, {0, side * 18, 0})
            .KeyRotation(0.9f, {0, 0, 0})
            .KeyRotation(1.2f, {0, 0, 0}, true)
            .KeyRotation(1.9f, {0, side * 18, 0})
            .KeyRotation(2, {0, side * 18, 0});
    }
    // Each event shares its time with a string key: the shot goes as the string is released at
    // 0.8, and the next arrow is due as drawing begins at 1.2. Move them together.
    clip.AddEvent(0.8f, "Shoot");
    clip.AddEvent(1.2f, "SpawnArrow");
    Animator& animator = root.AddComponent<Animator>();
    animator.Play(std::move(clip));
    trap.animator = &animator;
}

void BuildCannonTrap(GameObject& root) {
    CannonTrap& trap = root.AddComponent<CannonTrap>();
    Part(root, "Carriage", Primitive::Box, Colours().wood, {0, 0.25f, 0}, {0.8f, 0.3f, 1.0f});
    for (const float side : {-1.0f, 1.0f}) {
        // Radius 0.3 at height 0.3 lets the wheels touch the ground.
        Part(root, "Wheel", Primitive::Cylinder, Colours().darkSteel, {side * 0.45f, 0.3f, 0}, {0.6f, 0.1f, 0.6f}, {0, 0, 90});
    }
    // Raised 40 degrees above the forward.
    GameObject& barrel = Node(root, "Barrel", {0, 0.6f, 0}, {50, 0, 0});
    // The bore runs along the barrel's local Y, so the pitch of 50 leaves 90 - 50 = 40 degrees of
    // elevation. The tube ends at 0.45 + 0.55 = 1.0, where the rim sits, and the muzzle lies 0.15
    // beyond it.
    Part(barrel, "Tube", Primitive::Cylinder, Colours().iron, {0, 0.45f, 0}, {0.45f, 1.1f, 0.45f});
    Part(barrel, "Breech", Primitive::Sphere, Colours().iron, {}, {0.5f, 0.5f, 0.5f});
    Part(barrel, "Rim", Primitive::Torus, Colours().darkSteel, {0, 1.0f, 0}, {0.55f, 0.3f, 0.55f});
    // Its forward runs up the bore.
    trap.ballSpawnPoint = &Node(barrel, "Muzzle", {0, 1.15f, 0}, {-90, 0, 0});
    trap.ballTemplate = kCannonBall;

    AnimationClip clip{.name = "CannonRecoil"};
    // Keys are in the root's space, so the barrel kicks 0.25 straight back rather than down the
    // bore. Only position is keyed, which leaves the tilt alone.
    clip.Track("Barrel")
        .KeyPosition(0, {0, 0.6f, 0})
        .KeyPosition(0.5f, {0, 0.6f, 0})
        .KeyPosition(0.55f, {0, 0.6f, -0.25f}, true)
        .KeyPosition(0.9f, {0, 0.6f, 0})
        .KeyPosition(1, {0, 0.6f, 0});
    // Fires at the very key from which the recoil starts.
    clip.AddEvent(0.5f, "Shoot");
    StrikeAnimator(root, trap, std::move(clip));
}

void BuildCannonBall(GameObject& root) {
    root.SetTag("Axe");
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.mass = 1;
    // Left solid and with gravity not switched off, unlike the arrows and the boulder. The radius
    // of 0.25 matches the ball's scale of 0.5, which is a diameter.
    root.AddComponent<SphereCollider>().radius = 0.25f;
    Part(root, "Ball", Primitive::Sphere, Colours().iron, {}, {0.5f, 0.5f, 0.5f});
    // The smoke has its own node, handed over as `trailObj`, so the ball can deal with it apart
    // from the rest.
    GameObject& trail = Node(root, "Trail");
    ParticleSystem& smoke = trail.AddComponent<ParticleSystem>();
    smoke.color = {0.75f, 0.75f, 0.75f, 0.7f};
    smoke.trails = true;
    smoke.trailColor = {0.85f, 0.85f, 0.85f, 0.4f};
    smoke.playOnEnable = true;
    smoke.ratePerSecond = 40;
    smoke.speed = 0.3f;
    smoke.spread = 1;
    smoke.lifetime = 0.5f;
    smoke.size = 0.18f;
    // Below zero, so the slow smoke drifts upwards.
    smoke.gravity = -0.5f;
    CannonBall& ball = root.AddComponent<CannonBall>();
    ball.explosionFx = kExplosion;
    ball.trailObj = &trail;
}

void BuildBoulderTrap(GameObject& root) {
    BoulderTrap& trap = root.AddComponent<BoulderTrap>();
    Post(root, "PillarLeft", {-1.3f, 0, 0.9f}, 2.2f, Colours().stone);
    Post(root, "PillarRight", {1.3f, 0, 0.9f}, 2.2f, Colours().stone);
    Part(root, "Lintel", Primitive::Box, Colours().darkStone, {0, 2.3f, 0.9f}, {3.0f, 0.3f, 0.5f});
    // Two high and centred at 1, the closed gate stands on the ground between the pillars.
    Part(root, "Gate", Primitive::Box, Colours().wood, {0, 1.0f, 0.9f}, {2.4f, 2.0f, 0.15f});
    BoulderPool& pool = root.AddComponent<BoulderPool>();
    pool.projectileTemplate = kBoulder;
    trap.boulderPool = &pool;

    AnimationClip clip{.name = "BoulderRelease"};
    // Fully open, the gate's lower edge is at 2.9 - 1 = 1.9, which clears a boulder 1.6 across.
    clip.Track("Gate")
        .KeyPosition(0, {0, 1.0f, 0.9f})
        .KeyPosition(0.3f, {0, 1.0f, 0.9f}, true)
        .KeyPosition(0.45f, {0, 2.9f, 0.9f})
        .KeyPosition(0.75f, {0, 2.9f, 0.9f}, true)
        .KeyPosition(0.95f, {0, 1.0f, 0.9f})
        .KeyPosition(1, {0, 1.0f, 0.9f});
    // Falls between the gate being fully up at 0.45 and starting down at 0.75, so the boulder
    // never meets a closed gate at its release.
    clip.AddEvent(0.5f, "SpawnBoulder");
    StrikeAnimator(root, trap, std::move(clip));
}

void BuildBoulder(GameObject& root) {
    constexpr float kRadius = 0.8f;
    Rigidbody& body = root.AddComponent<Rigidbody>();
    // The volume is a trigger and would not hold the boulder up, so gravity has to stay off for it
    // to keep its height.
    body.useGravity = false;
    body.mass = 20;
    // Lifted by its own radius so that the root lies on the ground at the point of contact.
    AxeSphere(root, {0, kRadius, 0}, kRadius);
    // The roll is given to this child, centred in the stone. On the root it would swing the whole
    // boulder about its contact point.
    GameObject& rock = Node(root, "Rock", {0, kRadius, 0});
    // Rolls about its axle at about the speed it travels.
    AutoRotate& roll = rock.AddComponent<AutoRotate>();
    roll.axis = Vec3::Right();
    roll.speed = 7;
    Part(rock, "Stone", Primitive::Sphere, Colours().stone, {}, {2 * kRadius, 2 * kRadius, 2 * kRadius});
    // Centres about 0.75 from the middle let the bumps stand out of the 0.8 stone. They are looks
    // only; the volume ignores them.
    for (const Vec3 bump : {Vec3{0.5f, 0.5f, 0.2f}, Vec3{-0.4f, -0.3f, 0.55f}, Vec3{0.1f, -0.6f, -0.45f}, Vec3{-0.3f, 0.55f, -0.4f}}) {
        Part(rock, "Bump", Primitive::Sphere, Colours().darkStone, bump, {0.55f, 0.45f, 0.5f});
    }
    root.AddComponent<BoulderObject>().rb = &body;
}

// --- lightning -----------------------------------------------------------------------------------

void BuildTeslaCoil(GameObject& root) {
    Part(root, "Base", Primitive::Box, Colours().darkSteel, {0, 0.1f, 0}, {0.8f, 0.2f, 0.8f});
    Part(root, "Column", Primitive::Cylinder, Colours().steel, {0, 0.7f, 0}, {0.3f, 1.0f, 0.3f});
    for (int i = 0; i < 3; ++i) {
        // Rings at 0.45, 0.7 and 0.95 up the column.
        Part(root, "Coil", Primitive::Torus, Colours().copper, {0, 0.45f + 0.25f * static_cast<float>(i), 0}, {0.55f, 0.3f, 0.55f});
    }
    // Uses the constant from which the coil starts its bolts, so the glowing top and the bolt's
    // origin move together.
    Part(root, "Top", Primitive::Sphere, Colours().glow, {0, TeslaCoil::kBoltHeight, 0}, {0.5f, 0.5f, 0.5f});
    // The coil has no damage volume of its own; hits come from the lightning template.
    root.AddComponent<TeslaCoil>().lightningTemplate = kLightning;
}

void BuildLightning(GameObject& root) {
    LightningEffect& bolt = root.AddComponent<LightningEffect>();
    LineRenderer& line = Node(root, "Bolt").AddComponent<LineRenderer>();
    line.width = 0.12f;
    line.startColor = line.endColor = {1, 0, 0, 0};  // invisible until the fade-in
    bolt.lineRenderer = &line;
    // The volume is on a child while the coil marks the bolt's root, so finding the trap behind a
    // hit relies on climbing the parents.
    bolt.sphereCollider = &AxeSphere(Node(root, "Hit"), {}, 0.5f);
    GameObject& impact = Node(root, "Impact");
    ParticleSystem& sparks = impact.AddComponent<ParticleSystem>();
    sparks.color = {0.6f, 0.9f, 1, 1};
    // No steady stream: the sparks come only from the burst of 16 when the node is switched on.
    sparks.ratePerSecond = 0;
    sparks.speed = 4;
    sparks.spread = 1;
    sparks.lifetime = 0.35f;
    sparks.size = 0.15f;
    impact.AddComponent<EmitOnEnable>().count = 16;
    // Starts switched off, after the count is set, so that switching it on later releases the
    // burst at the moment of impact.
    impact.SetActive(false);
    bolt.explodeFx = &impact;
    // Must be on the root, where the coil looks for it to replace the expiry with a return to the
    // pool.
    root.AddComponent<AutoDestroy>().destroyTime = 0.6f;
}

void BuildExplosion(GameObject& root) {
    struct Burst {
        const char* name;
        Color color;
        float speed;
        int count;
    };
    // Each burst gets a node of its own because the emitter looks up a single particle system on
    // its object. Smoke is slower and sparser than fire.
    for (const Burst& burst : {Burst{"Fire", {1, 0.55f, 0.1f, 1}, 6, 28}, Burst{"Smoke", {0.35f, 0.33f, 0.32f, 0.8f}, 3, 16}}) {
        GameObject& part = Node(root, burst.name);
        ParticleSystem& particles = part.AddComponent<ParticleSystem>();
        particles.color = burst.color;
        particles.ratePerSecond = 0;
        particles.speed = burst.speed;
        particles.spread = 1;
        particles.lifetime = 0.6f;
        particles.size = 0.35f;
        part.AddComponent<EmitOnEnable>().count = burst.count;
    }
    // Twice the particles' life of 0.6, so the burst has faded before the object goes. There is no
    // volume here, so the explosion is only a look.
    root.AddComponent<AutoDestroy>().destroyTime = 1.2f;
}

// --- the swinging axe ----------------------------------------------------------------------------

void BuildSwingingAxe(GameObject& root) {
    Post(root, "PostLeft", {-2.6f, 0, 0}, 4.4f, Colours().wood);
    Post(root, "PostRight", {2.6f, 0, 0}, 4.4f, Colours().wood);
    Part(root, "Beam", Primitive::Cylinder, Colours().wood, {0, 4.3f, 0}, {0.25f, 5.4f, 0.25f}, {0, 0, 90});
    // Lies on the beam's axis with handle and head hanging below it, so turning this one node
    // swings them all. The posts and the beam belong to the root and stand still.
    GameObject& pivot = Node(root, "Pivot", {0, 4.3f, 0});
    pivot.AddComponent<SwingingAxe>();
    Part(pivot, "Handle", Primitive::Cylinder, Colours().wood, {0, -1.6f, 0}, {0.12f, 3.2f, 0.12f});
    GameObject& head = Node(pivot, "Head", {0, -3.3f, 0});
    // The head hangs at 4.3 - 3.3 = 1.0, so at the lowest point of the swing the volume spans 0.5
    // to 1.5 above the ground.
    AxeBox(head, {}, {1.4f, 1.0f, 0.4f});
    Part(head, "Blade", Primitive::Disc, Colours().steel, {}, {1.4f, 0.08f, 1.0f}, {90, 0, 0});
    Part(head, "Socket", Primitive::Box, Colours().darkSteel, {0, 0.2f, 0}, {0.3f, 0.4f, 0.2f});
}

}  // namespace

// Has to run before the first of these paths is instantiated. A new template needs its builder
// above and a line here, with a path spelled exactly as its users ask for it.
void RegisterTrapTemplates(Engine& engine) {
    engine.RegisterTemplate("Traps/SawTrap", BuildSawTrap);
    engine.RegisterTemplate("Traps/LaserTrap", BuildLaserTrap);
    engine.RegisterTemplate("Traps/RotatingSpikeTrap", BuildRotatingSpikeTrap);
    engine.RegisterTemplate("Traps/FlameTrap", BuildFlameTrap);
    engine.RegisterTemplate("Traps/HammerTrap", BuildHammerTrap);
    engine.RegisterTemplate("Traps/DrillTrap", BuildDrillTrap);
    engine.RegisterTemplate("Traps/RotatingGrinderTrap", BuildRotatingGrinderTrap);
    engine.RegisterTemplate("Traps/SpikeGateTrap", BuildSpikeGateTrap);
    engine.RegisterTemplate("Traps/WallTrap", BuildWallTrap);
    engine.RegisterTemplate("Traps/CrossbowTrap", BuildCrossbowTrap);
    engine.RegisterTemplate("Traps/CannonTrap", BuildCannonTrap);
    engine.RegisterTemplate("Traps/BoulderTrap", BuildBoulderTrap);
    engine.RegisterTemplate("Traps/TeslaCoil", BuildTeslaCoil);
    engine.RegisterTemplate("Traps/SwingingAxe", BuildSwingingAxe);

    // Wrapped because the builder needs a height: the root travels on the ground and the arrow
    // flies 0.6 above it, level with the wall's slot.
    engine.RegisterTemplate(kWallArrow, [](GameObject& root) { BuildArrow(root, 0.6f); });
    engine.RegisterTemplate(kCrossbowArrow, [](GameObject& root) {
        // Height 0, because this arrow starts from a node already at bow height. The arrow
        // component exists only after this call, so its lifetime is set afterwards.
        BuildArrow(root, 0);
        // Nobody takes a crossbow arrow back at the end of its flight: it goes once shrunk, or by now.
        root.GetComponent<ArrowObject>()->removeAfter = 3;
    });
    engine.RegisterTemplate(kCannonBall, BuildCannonBall);
    engine.RegisterTemplate(kBoulder, BuildBoulder);
    engine.RegisterTemplate(kExplosion, BuildExplosion);
    engine.RegisterTemplate(kLightning, BuildLightning);
}
