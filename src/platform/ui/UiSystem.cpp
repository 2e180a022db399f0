/*
 * Turns the live object hierarchy into one flat list of UI elements and uses it for both drawing
 * and pointer hits. Collect finds the outermost live layers, walks each subtree while passing
 * placement, fade and clip down in a Context, then sorts the elements by layer. Build walks the
 * result forwards to draw and Raycast walks it backwards to find the topmost hit, so the two agree
 * on what lies on top. HandlePointer remembers what took a press, so that the release can be
 * matched to it. The list is shared and rebuilt by every Collect, so a span from an earlier call
 * must not be kept.
 */
#include "platform/ui/UiSystem.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/ui/DrawList2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiMask.h"
#include "platform/ui/UiParticleSystem.h"
#include "platform/ui/UiPointerHandler.h"
#include "platform/ui/UiWorldAnchor.h"

#include <algorithm>
#include <functional>

namespace {

// Left and top edges are inside, right and bottom ones are not: two elements that touch never both
// claim a point on the shared edge, and an empty rectangle contains nothing.
bool Contains(UiRect rect, Vec2 point) {
    return point.x >= rect.x && point.x < rect.Right() && point.y >= rect.y && point.y < rect.Bottom();
}

// Accepts null, so the result of a GetComponent can be tested directly.
bool Live(const Behaviour* behaviour) { return behaviour && behaviour->IsActiveAndEnabled(); }

UiRect Intersection(UiRect a, UiRect b) {
    const float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const float right = std::min(a.Right(), b.Right()), bottom = std::min(a.Bottom(), b.Bottom());
    return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

// Which UI system is live, so effects can reach the screen without walking the scenes.
struct LiveUiSystem : EngineService {
    Ref<UiSystem> system;
};

// The nearest enabled button on the object or above it: presses bubble up from icons and labels.
UiButton* OwningButton(const GameObject& object) {
    // A disabled button is passed over and the search goes on above it. A non-interactable one
    // still counts and ends the search, so callers must ask CanPress themselves.
    for (const GameObject* node = &object; node; node = node->Parent()) {
        if (UiButton* button = node->GetComponent<UiButton>(); Live(button)) return button;
    }
    return nullptr;
}

Color Tinted(Color color, Color tint) { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

Color Faded(Color color, float alpha) {
    color.a *= alpha;
    return color;
}

// The nearest object, from `object` upwards, with a live pointer handler.
GameObject* HandlerObject(GameObject& object) {
    for (GameObject* node = &object; node; node = node->Parent()) {
        std::vector<UiPointerHandler*> handlers;
        node->GetComponents(handlers);
        // One live handler is enough to choose the object; an object whose handlers are all
        // disabled lets the press go on to its parent.
        for (const UiPointerHandler* handler : handlers) {
            if (Live(handler)) return node;
        }
    }
    return nullptr;
}

// Handlers are collected first: one may add or remove another while it runs.
template <typename Hook>
void NotifyHandlers(GameObject* object, Hook hook) {
    if (!object) return;
    std::vector<UiPointerHandler*> handlers;
    object->GetComponents(handlers);
    std::vector<Ref<UiPointerHandler>> live(handlers.begin(), handlers.end());
    for (const Ref<UiPointerHandler>& handler : live) {
        // Checked just before each call, since an earlier handler may have disabled or destroyed
        // this one.
        if (Live(handler.Get())) hook(*handler);
    }
}

// A copy, so a handler that replaces itself does not destroy the function while it runs.
void Call(const std::function<void()>& handler) {
    if (!handler) return;
    const auto call = handler;
    call();
}

}  // namespace

UiSystem* UiSystem::Find(Engine& engine) {
    const LiveUiSystem* live = engine.FindService<LiveUiSystem>();
    UiSystem* system = live ? live->system.Get() : nullptr;
    return Live(system) ? system : nullptr;
}

UiCanvas UiSystem::ScreenOf(Engine& engine) {
    const UiSystem* system = Find(engine);
    return system ? system->Screen() : UiCanvas{};
}

void UiSystem::OnEnable() {
    Engine& engine = GetEngine();
    // The query captures this object, so OnDisable has to take it out again.
    engine.GetInput().SetOverUIQuery([this](Vec2 pointer) { return IsOverUI(pointer); });
    LiveUiSystem* live = engine.FindService<LiveUiSystem>();
    if (!live) live = &engine.AddService<LiveUiSystem>();
    live->system = this;
}

void UiSystem::OnDisable() {
    Engine& engine = GetEngine();
    engine.GetInput().SetOverUIQuery({});
    // Forgetting the press here means a release that comes after the system is enabled again
    // cannot click a button pressed before.
    pressed.Reset();
    pressedHandlers.Reset();
    // Another system enabled later may have taken the slot, and it must stay registered.
    if (LiveUiSystem* live = engine.FindService<LiveUiSystem>(); live && live->system == this) live->system.Reset();
}

void UiSystem::Update() { HandlePointer(); }

// Starts from nothing each time, including the camera lookup in the view, so changes made since
// the last call are seen.
std::span<const UiSystem::Element> UiSystem::Collect() {
    elements.clear();
    layers.clear();
    view = {};
    FindTopLayers();
    for (std::size_t i = 0; i < topLayerCount; ++i) Visit(*topLayers[i].object, {});
    // Each layer stays in one piece; equal orders keep discovery order.
    std::stable_sort(elements.begin(), elements.end(), [this](const Element& a, const Element& b) {
        const Layer& la = layers[a.layer];
        const Layer& lb = layers[b.layer];
        if (la.sortingOrder != lb.sortingOrder) return la.sortingOrder < lb.sortingOrder;
        return la.index < lb.index;
    });
    return elements;
}

// Picks the layers where the walks begin. A layer below a live one is left out because Visit
// reaches it from there, and listing it too would collect its elements twice.
void UiSystem::FindTopLayers() {
    Engine& engine = GetEngine();
    topLayerCount = 0;
    for (const Ref<UiCanvasLayer>& layer : UiCanvasLayer::AllEnabled(engine)) {
        if (!Live(layer.Get())) continue;
        GameObject& object = layer->Owner();
        bool nested = false;
        bool dying = object.IsDestroyRequested();
        for (const GameObject* up = object.Parent(); up && !dying; up = up->Parent()) {
            dying = up->IsDestroyRequested();
            if (Live(up->GetComponent<UiCanvasLayer>())) nested = true;
        }
        if (nested || dying) continue;
        // Entries are reused between calls to keep their position buffers, so only the first
        // topLayerCount of them are valid.
        if (topLayerCount == topLayers.size()) topLayers.emplace_back();
        TopLayer& top = topLayers[topLayerCount++];
        top.object = &object;
        top.position.clear();
        const GameObject* node = &object;
        for (; node->Parent(); node = node->Parent()) {
            const GameObject& parent = *node->Parent();
            std::size_t index = 0;
            while (index < parent.ChildCount() && &parent.Child(index) != node) ++index;
            // Indices are gathered from the layer up to its root and reversed at the end. Child 2
            // of root 1 in the current scene collects 2, 1, 0 and becomes {0, 1, 2}, which
            // compares level by level from the scene down.
            top.position.push_back(index);
        }
        const Scene* scene = node->GetScene();
        std::size_t rootIndex = 0;
        if (scene) {
            while (rootIndex < scene->RootCount() && &scene->Root(rootIndex) != node) ++rootIndex;
        }
        top.position.push_back(rootIndex);
        // Layers of the current scene come before those of other scenes.
        top.position.push_back(scene == &engine.CurrentScene() ? 0 : 1);
        std::reverse(top.position.begin(), top.position.end());
    }
    // Enable order says nothing about the hierarchy, so sorting by position restores the order of
    // a depth-first walk. Entries past the count are left over from earlier calls and must stay
    // out.
    std::sort(topLayers.begin(), topLayers.begin() + static_cast<std::ptrdiff_t>(topLayerCount),
              [](const TopLayer& a, const TopLayer& b) { return a.position < b.position; });
}

// The context is passed by value: what a node changes reaches its children but not its siblings.
void UiSystem::Visit(GameObject& node, Context context) {
    if (!node.ActiveSelf() || node.IsDestroyRequested()) return;

    if (const UiCanvasLayer* layer = node.GetComponent<UiCanvasLayer>()) {
        if (!Live(layer)) return;
        // An outermost layer starts from the whole screen, and nothing above it affects its
        // placement. A nested overriding layer only changes stack: it keeps the rectangle, scale,
        // fade and clip it inherited.
        if (context.layer < 0 || layer->overrideSorting) {
            if (context.layer < 0) {
                context = {};
                context.rect = {0, 0, screen.width, screen.height};
            }
            context.layer = static_cast<int>(layers.size());
            layers.push_back({layer->sortingOrder, context.layer});
        }
    }
    if (const UiCanvasGroup* group = node.GetComponent<UiCanvasGroup>(); Live(group)) {
        // Nested groups at 0.5 and 0.5 leave 0.25. Once a group turns raycasts off, no group below
        // can turn them on again.
        context.alpha *= group->alpha;
        context.blocksRaycasts = context.blocksRaycasts && group->blocksRaycasts;
    }
    const UiWorldAnchor* anchor = context.layer >= 0 ? node.GetComponent<UiWorldAnchor>() : nullptr;
    if (Live(anchor)) {
        if (!PlaceInWorld(node, *anchor, context)) return;
    } else if (const RectTransform* rect = node.GetComponent<RectTransform>()) {
        // PlaceIn needs the product of the scales above this element, so its own scale is
        // multiplied in only afterwards.
        context.rect = rect->PlaceIn(context.rect, context.scale);
        context.scale *= rect->scale;
    }

    if (context.layer >= 0) {
        Element element{.object = &node,
                        .image = node.GetComponent<UiImage>(),
                        .label = node.GetComponent<UiLabel>(),
                        .button = node.GetComponent<UiButton>(),
                        .particles = node.GetComponent<UiParticleSystem>(),
                        .rect = context.rect,
                        .clip = context.clip,
                        .alpha = context.alpha,
                        .scale = context.scale,
                        .clipped = context.clipped,
                        .layer = context.layer};
        // Disabled components are recorded as well; Build and the hit flag each check whether they
        // are live. Particles alone never catch the pointer.
        if (element.image || element.label || element.button || element.particles) {
            element.catchesHits = context.blocksRaycasts &&
                                  ((Live(element.image) && element.image->raycastTarget) ||
                                   (Live(element.label) && element.label->raycastTarget) || Live(element.button));
            elements.push_back(element);
        }
    }
    // The mask's own element is inside its rect anyway; it cuts what lies below.
    if (const UiMask* mask = node.GetComponent<UiMask>(); Live(mask)) {
        // The first mask takes its rectangle as it is, because the clip is still empty and
        // intersecting with it would hide everything below.
        context.clip = context.clipped ? Intersection(context.clip, context.rect) : context.rect;
        context.clipped = true;
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) Visit(node.Child(i), context);
}

// Overwrites the inherited rectangle and scale, so the parents' placement has no effect here,
// while their fade and clip still apply. Returns false when the node cannot be placed, and Visit
// then drops its whole subtree.
bool UiSystem::PlaceInWorld(const GameObject& node, const UiWorldAnchor& anchor, Context& context) {
    if (!view.looked) {
        // Set before the lookup, so a missing camera is not searched for again by each anchor in
        // the same Collect.
        view.looked = true;
        view.camera = FindRenderCamera(GetEngine());
        if (view.camera) {
            // The renderer sets the camera's aspect only when it draws; the canvas has the same
            // shape as the picture and is known headless too.
            const Camera& camera = *view.camera;
            const float aspect = screen.height > 0 ? screen.width / screen.height : camera.aspect;
            view.viewProjection =
                PerspectiveMatrix(camera.fieldOfView, aspect, camera.nearClip, camera.farClip) * camera.ViewMatrix();
        }
    }
    if (!view.camera) return false;
    const Transform& transform = node.GetTransform();
    const Vec4 clip = view.viewProjection.Transform(transform.Position());
    const float depth = clip.w;
    // Must come before the divisions by depth, which would blow up near zero and mirror points
    // behind the camera.
    if (depth <= view.camera->nearClip) return false;

    // Maps -1..1 to canvas pixels and flips y to point down. On a 1080x1920 screen, 0.5 on both
    // axes lands at x = 0.75 * 1080 = 810 and y = 0.25 * 1920 = 480.
    const Vec2 point{(clip.x / depth * 0.5f + 0.5f) * screen.width, (0.5f - clip.y / depth * 0.5f) * screen.height};
    const RectTransform* rect = node.GetComponent<RectTransform>();
    // At the reference distance the element has its plain scaled size, and at twice that distance
    // half of it.
    const float scale = transform.LossyScale().x * (anchor.referenceDistance / depth) * (rect ? rect->scale : 1);
    const Vec2 size = rect ? rect->sizeDelta * scale : Vec2{};
    const Vec2 centre = point + (rect ? rect->anchoredPosition * scale : Vec2{});
    // The anchors and pivot of the RectTransform are not used: the rectangle is centred on the
    // point plus its scaled offset.
    context.rect = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    context.scale = scale;
    return true;
}

UiHit UiSystem::Raycast(Vec2 canvasPoint) {
    Collect();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->catchesHits || !Contains(it->rect, canvasPoint)) continue;
        if (it->clipped && !Contains(it->clip, canvasPoint)) continue;
        // The button may be null while the object is set: a plain image still counts as a hit and
        // covers what is behind it.
        return {it->object, OwningButton(*it->object)};
    }
    return {};
}

void UiSystem::HandlePointer() {
    const Input& input = GetEngine().GetInput();
    // Down before up: a tap that starts and ends between two frames is still a click.
    if (input.PointerWentDown()) {
        pressed.Reset();
        const UiHit hit = RaycastPointer(input.PointerPosition());
        pressedHandlers = hit ? HandlerObject(*hit.object) : nullptr;
        NotifyHandlers(pressedHandlers.Get(), [](UiPointerHandler& handler) { handler.OnPointerDown(); });
        // Asked after the handlers ran, so one that disables the button also stops its press.
        if (hit.button && hit.button->CanPress()) {
            // Set before the callback, so PressedButton already names this button while
            // onPointerDown runs.
            pressed = hit.button;
            Call(hit.button->onPointerDown);
        }
    }
    if (input.PointerWentUp()) {
        GameObject* handlers = pressedHandlers.Get();
        // Cleared before the handlers run, so the finished press is no longer held while they do.
        pressedHandlers.Reset();
        NotifyHandlers(handlers, [](UiPointerHandler& handler) { handler.OnPointerUp(); });
        UiButton* button = pressed.Get();
        pressed.Reset();
        // A button hidden or disabled while held hears nothing more; a greyed-out one still hears
        // the release, so it can drop its pressed look, but no click.
        if (!Live(button)) return;
        const UiHit hit = RaycastPointer(input.PointerPosition());
        // Decided before onPointerUp runs, so a callback that changes interactable does not alter
        // this click. A press on one button released over another gives the first its onPointerUp
        // but no click.
        const bool click = hit.button == button && button->CanPress();
        Call(button->onPointerUp);
        if (click) Call(button->onClick);
    }
}

void UiSystem::Build(DrawList2D& list, const Font& font) {
    for (const Element& element : Collect()) {
        // Set anew for each element, since neighbours in the list may lie under different masks.
        if (element.clipped) list.SetClip(element.clip);
        else list.ClearClip();
        if (Live(element.image)) {
            const UiImage& image = *element.image;
            UiQuad quad;
            quad.rect = element.rect;
            quad.color = Faded(image.color, element.alpha);
            // A button's own face greys out while it cannot be pressed.
            if (Live(element.button) && !element.button->interactable) quad.color = Tinted(quad.color, element.button->disabledTint);
            if (!image.picture.empty()) quad.texture = list.Picture(image.picture);
            quad.cornerRadius = image.cornerRadius;
            quad.fill = image.fill;
            quad.fillAmount = image.fillAmount;
            list.Quad(quad);
        }
        if (Live(element.label) && !element.label->text.empty()) {
            const UiLabel& label = *element.label;
            TextStyle style;
            style.size = label.size;
            style.color = Faded(label.color, element.alpha);
            style.align = label.align;
            style.verticalAlign = label.verticalAlign;
            style.pictures = label.pictures;
            style.offsets = label.glyphOffsets;
            style.outline = label.outline;
            // The style keeps unscaled sizes and the scale goes in separately, so tag sizes and
            // glyph offsets grow along with the letters.
            list.Text(font, label.text, element.rect, style, element.scale);
        }
        if (Live(element.particles)) DrawParticles(list, element);
    }
    list.ClearClip();
}

// Particle positions are already canvas pixels, so the element's rectangle and scale are not
// applied; its fade is, and so is the clip Build has set.
void UiSystem::DrawParticles(DrawList2D& list, const Element& element) {
    const UiParticleSystem& system = *element.particles;
    if (system.Particles().empty()) return;
    const UiTexture texture = system.picture.empty() ? UiTexture{} : list.Picture(system.picture);
    const Color base = Faded(system.color, element.alpha);
    // With a lifetime of 3, the fade at age 2.7 is 0.3 / 0.6 = 0.5. Before age 2.4 the ratio is
    // above 1, and the clamp holds it at full strength.
    for (const UiParticleSystem::Particle& particle : system.Particles()) {
        // Fades out over the last fifth of its life.
        const float fade = particle.lifetime > 0 ? (particle.lifetime - particle.age) / (0.2f * particle.lifetime) : 0;
        const float half = particle.size * 0.5f;
        list.Image({particle.position.x - half, particle.position.y - half, particle.size, particle.size}, texture,
                   Faded(base, std::clamp(fade, 0.0f, 1.0f)));
    }
}
