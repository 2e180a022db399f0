#include "platform/ui/UiSystem.h"

#include "platform/engine/Engine.h"
#include "platform/render/ui/DrawList2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"

#include <algorithm>
#include <functional>

namespace {

bool Contains(UiRect rect, Vec2 point) {
    return point.x >= rect.x && point.x < rect.Right() && point.y >= rect.y && point.y < rect.Bottom();
}

bool Live(const Behaviour* behaviour) { return behaviour && behaviour->IsActiveAndEnabled(); }

// The nearest enabled button on the object or above it: presses bubble up from icons and labels.
UiButton* OwningButton(const GameObject& object) {
    for (const GameObject* node = &object; node; node = node->Parent()) {
        if (UiButton* button = node->GetComponent<UiButton>(); Live(button)) return button;
    }
    return nullptr;
}

Color Faded(Color color, float alpha) {
    color.a *= alpha;
    return color;
}

// A copy, so a handler that replaces itself does not destroy the function while it runs.
void Call(const std::function<void()>& handler) {
    if (!handler) return;
    const auto call = handler;
    call();
}

}  // namespace

void UiSystem::OnEnable() {
    GetEngine().GetInput().SetOverUIQuery([this](Vec2 pointer) { return IsOverUI(pointer); });
}

void UiSystem::OnDisable() {
    GetEngine().GetInput().SetOverUIQuery({});
    pressed.Reset();
}

void UiSystem::Update() { HandlePointer(); }

std::span<const UiSystem::Element> UiSystem::Collect() {
    elements.clear();
    layers.clear();
    Engine& engine = GetEngine();
    for (Scene* scene : {&engine.CurrentScene(), &engine.PersistentScene()}) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) Visit(scene->Root(i), {});
    }
    // Each layer stays in one piece; equal orders keep discovery order.
    std::stable_sort(elements.begin(), elements.end(), [this](const Element& a, const Element& b) {
        const Layer& la = layers[a.layer];
        const Layer& lb = layers[b.layer];
        if (la.sortingOrder != lb.sortingOrder) return la.sortingOrder < lb.sortingOrder;
        return la.index < lb.index;
    });
    return elements;
}

void UiSystem::Visit(GameObject& node, Context context) {
    if (!node.ActiveSelf() || node.IsDestroyRequested()) return;

    if (const UiCanvasLayer* layer = node.GetComponent<UiCanvasLayer>()) {
        if (!Live(layer)) return;
        if (context.layer < 0 || layer->overrideSorting) {
            if (context.layer < 0) context = Context{.rect = {0, 0, screen.width, screen.height}};
            context.layer = static_cast<int>(layers.size());
            layers.push_back({layer->sortingOrder, context.layer});
        }
    }
    if (const UiCanvasGroup* group = node.GetComponent<UiCanvasGroup>(); Live(group)) {
        context.alpha *= group->alpha;
        context.blocksRaycasts = context.blocksRaycasts && group->blocksRaycasts;
    }
    if (const RectTransform* rect = node.GetComponent<RectTransform>()) {
        context.rect = rect->PlaceIn(context.rect, context.scale);
        context.scale *= rect->scale;
    }

    if (context.layer >= 0) {
        Element element{.object = &node,
                        .image = node.GetComponent<UiImage>(),
                        .label = node.GetComponent<UiLabel>(),
                        .button = node.GetComponent<UiButton>(),
                        .rect = context.rect,
                        .alpha = context.alpha,
                        .layer = context.layer};
        if (element.image || element.label || element.button) {
            element.catchesHits = context.blocksRaycasts &&
                                  ((Live(element.image) && element.image->raycastTarget) ||
                                   (Live(element.label) && element.label->raycastTarget) || Live(element.button));
            elements.push_back(element);
        }
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) Visit(node.Child(i), context);
}

UiHit UiSystem::Raycast(Vec2 canvasPoint) {
    Collect();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (it->catchesHits && Contains(it->rect, canvasPoint)) return {it->object, OwningButton(*it->object)};
    }
    return {};
}

void UiSystem::HandlePointer() {
    const Input& input = GetEngine().GetInput();
    // Down before up: a tap that starts and ends between two frames is still a click.
    if (input.PointerWentDown()) {
        pressed.Reset();
        const UiHit hit = RaycastPointer(input.PointerPosition());
        if (hit.button && hit.button->CanPress()) {
            pressed = hit.button;
            Call(hit.button->onPointerDown);
        }
    }
    if (input.PointerWentUp()) {
        UiButton* button = pressed.Get();
        pressed.Reset();
        // A button hidden or disabled while held hears nothing more; a greyed-out one still hears
        // the release, so it can drop its pressed look, but no click.
        if (!Live(button)) return;
        const UiHit hit = RaycastPointer(input.PointerPosition());
        const bool click = hit.button == button && button->CanPress();
        Call(button->onPointerUp);
        if (click) Call(button->onClick);
    }
}

void UiSystem::Build(DrawList2D& list, const Font& font) {
    for (const Element& element : Collect()) {
        if (Live(element.image)) {
            const UiImage& image = *element.image;
            UiQuad quad;
            quad.rect = element.rect;
            quad.color = Faded(image.color, element.alpha);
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
            list.Text(font, label.text, element.rect, style);
        }
    }
}
