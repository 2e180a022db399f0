/*
 * Builds the three rewarded offer windows from one table and one builder. Registration gives the
 * engine a builder per row, and the path list is read from the same rows, so the two stay in step.
 * The builder lays out the backdrop and panel, sets up the RvModal component, then adds the claim
 * and close buttons, whose handlers call back into that component. The root is switched off last,
 * so a newly built window starts hidden.
 */
#include "ui/RvModalLayout.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "services/RvModal.h"
#include "ui/SkipAdIcon.h"
#include "ui/UiBuild.h"

#include <array>

namespace {

using UiBuild::Place;

// Above the HUD's own windows, under the alert box.
constexpr int kSortingOrder = 25;
constexpr Vec2 kPanelSize{860, 1060};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 0};
constexpr Vec2 kBottom{0.5f, 1};

struct Offer {
    RvType type;
    const char* path;
    const char* title;
    const char* picture;
    const char* message;
};

// Row order is the order of the returned paths, so it has to follow RvType. The 60 seconds and 10
// gold in the messages are plain text and must be changed by hand along with the rewards.
constexpr std::array<Offer, 3> kOffers = {{
    {RvType::DoubleBlobs, "Rv/DoubleBlobsModal", "双倍收入", "Icon_DoubleBlobs", "看一段视频，60 秒内每次击杀收入翻倍"},
    {RvType::GateX2, "Rv/GateX2Modal", "倍增之门", "Icon_GateX2", "看一段视频，60 秒内穿过大门的敌人数量翻倍"},
    {RvType::Gold, "Rv/GoldModal", "金币奖励", "Icon_Gold", "看一段视频，立即获得 10 金币"},
}};

void BuildOffer(GameObject& root, const Offer& offer) {
    root.AddComponent<RectTransform>().SetStretch();
    UiCanvasLayer& layer = root.AddComponent<UiCanvasLayer>();
    layer.overrideSorting = true;
    layer.sortingOrder = kSortingOrder;
    UiImage& backdrop = UiBuild::Backdrop(root);
    GameObject& panel = UiBuild::Image(root, "Panel", {kCentre, kPanelSize}, UiStyle::kWindow, 48).Owner();

    RvModal& modal = root.AddComponent<RvModal>();
    modal.rewardType = offer.type;
    modal.appearType = ModalAppearType::FromCenter;
    modal.destroyOnHide = true;
    modal.backdrop = &backdrop;
    modal.modal = panel.GetComponent<RectTransform>();
    modal.backdropAlpha = 0.5f;

    UiBuild::Label(panel, "Title", {kTop, {760, 110}, {0, 50}, {0.5f, 0}}, offer.title, UiStyle::kTitleText, UiStyle::kWindowTitle);
    UiBuild::Picture(panel, "Picture", {kTop, {320, 320}, {0, 190}, {0.5f, 0}}, offer.picture);
    // In the 1060-high panel the picture spans 190 to 510, this text 560 to 700 and the claim
    // button 850 to 990.
    UiBuild::Label(panel, "Message", {kTop, {760, 140}, {0, 560}, {0.5f, 0}}, offer.message, UiStyle::kBodyText, UiStyle::kDarkText);

    // The click handlers outlive this function, so they hold a Ref and test it rather than keep a
    // bare pointer to a window that may be gone.
    Ref<RvModal> self(&modal);
    UiButton& claim = UiBuild::Button(panel, "RvClaimButton", {kBottom, {520, 140}, {0, -70}, {0.5f, 1}}, UiStyle::kAd, 70);
    claim.onClick = [self] {
        if (self) self->Claim();
    };
    GameObject& face = claim.Owner();
    SkipAdIcon& mark = face.AddComponent<SkipAdIcon>();
    mark.adIcon = &UiBuild::Picture(face, "AdIcon", {{0, 0.5f}, {90, 90}, {80, 0}}, "Icon_Ad").Owner();
    // The token mark takes the same spot as the ad icon, since SkipAdIcon switches on just one of
    // them.
    GameObject& tokens = UiBuild::Node(face, "SkipAdsIcon", {{0, 0.5f}, {90, 90}, {80, 0}});
    UiBuild::Picture(tokens, "Ticket", {kCentre, {90, 90}}, "Icon_SkipAds");
    mark.skipAdsAmountLabel = &UiBuild::Label(tokens, "Amount", {{1, 1}, {56, 44}, {8, 8}, {1, 1}}, "0", 32);
    mark.skipAdsIcon = &tokens;
    UiBuild::Label(face, "Text", {kCentre, {320, 140}, {50, 0}}, "免费领取", UiStyle::kLargeText);

    UiButton& close = UiBuild::Button(panel, "CloseButton", {{1, 0}, {110, 110}, {-30, 30}, {1, 0}}, Color::White(), 55);
    close.Owner().GetComponent<UiImage>()->picture = "Icon_Close";
    close.onClick = [self] {
        if (self) self->Hide();
    };
    root.SetActive(false);
}

}  // namespace

void RegisterRvModalTemplates(Engine& engine) {
    for (const Offer& offer : kOffers) {
        engine.RegisterTemplate(offer.path, [offer](GameObject& root) { BuildOffer(root, offer); });
    }
}

std::vector<std::string> RvModalTemplatePaths() {
    std::vector<std::string> paths;
    for (const Offer& offer : kOffers) paths.emplace_back(offer.path);
    return paths;
}
