/*
 * Builds the settings window as a titled panel with three switch rows and a close button. Each row
 * returns its ToggleSwitch, which the window keeps so that SettingsModal can load the stored
 * values and attach its change handlers. A tap goes from the track button to the switch's Toggle;
 * no setting is read or written here.
 */
#include "ui/SettingsLayout.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "ui/SettingsModal.h"
#include "ui/ToggleSwitch.h"
#include "ui/UiBuild.h"

namespace {

using UiBuild::Place;

constexpr Vec2 kPanelSize{860, 900};
constexpr Vec2 kRowSize{760, 170};
constexpr float kRowsTop = 190;
constexpr float kRowGap = 30;
constexpr Vec2 kTrackSize{180, 84};
constexpr Vec2 kKnobSize{70, 70};
// Half the track is 90 wide and half the knob 35, so 48 leaves 90 - 48 - 35 = 7 at the end, the
// same as the (84 - 70) / 2 = 7 above and below the knob.
constexpr float kKnobTravel = 48;  // from the track's centre to either end
constexpr Color kTrackOff{0.72f, 0.73f, 0.77f, 1};
constexpr Color kKnobOff{0.96f, 0.96f, 0.97f, 1};
constexpr Color kTrackOn = UiStyle::kBuy;
constexpr Color kKnobOn = Color::White();

ToggleSwitch& BuildRow(GameObject& panel, const char* name, const char* picture, const char* title, float top) {
    GameObject& row = UiBuild::Image(panel, name, {{0.5f, 0}, kRowSize, {0, top}, {0.5f, 0}}, UiStyle::kRow, 28).Owner();
    row.GetComponent<UiImage>()->raycastTarget = false;
    UiBuild::Picture(row, "Icon", {{0, 0.5f}, {120, 120}, {30, 0}, {0, 0.5f}}, picture);
    UiBuild::Label(row, "Title", {{0, 0.5f}, {330, 100}, {175, 0}, {0, 0.5f}}, title, UiStyle::kLargeText, UiStyle::kDarkText,
                   TextAlign::Left);

    UiButton& track = UiBuild::Button(row, "Switch", {{1, 0.5f}, kTrackSize, {-40, 0}, {1, 0.5f}}, kTrackOff, kTrackSize.y / 2);
    UiImage& knob = UiBuild::Image(track.Owner(), "Knob", {{0.5f, 0.5f}, kKnobSize, {-kKnobTravel, 0}}, kKnobOff, kKnobSize.y / 2);
    // Taps on the knob must reach the track button beneath it.
    knob.raycastTarget = false;
    ToggleSwitch& toggle = track.Owner().AddComponent<ToggleSwitch>();
    toggle.knob = &knob;
    toggle.background = track.Owner().GetComponent<UiImage>();
    // Matches the knob's starting place above, so the row is built in its off look.
    toggle.leftValue = -kKnobTravel;
    toggle.defaultBgColor = kTrackOff;
    toggle.defaultKnobColor = kKnobOff;
    toggle.activeBgColor = kTrackOn;
    toggle.activeKnobColor = kKnobOn;
    Ref<ToggleSwitch> self(toggle);
    track.onClick = [self] {
        if (self) self->Toggle();
    };
    return toggle;
}

}  // namespace

SettingsModal& BuildSettingsModal(GameObject& parent, int sortingOrder) {
    // The window reads the switches when it first opens.
    SettingsModal& modal = UiBuild::TitledWindow<SettingsModal>(parent, "SettingsModal", kPanelSize, sortingOrder, "设置");
    GameObject& panel = modal.modal->Owner();

    // Rows start at 190, 390 and 590; the last ends at 760, inside the 900-high panel.
    float top = kRowsTop;
    modal.audioToggle = &BuildRow(panel, "Row_Sound", "Icon_Sound", "音效", top);
    top += kRowSize.y + kRowGap;
    modal.musicToggle = &BuildRow(panel, "Row_Music", "Icon_Music", "音乐", top);
    top += kRowSize.y + kRowGap;
    modal.vibrationToggle = &BuildRow(panel, "Row_Vibration", "Icon_Vibration", "振动", top);

    Ref<SettingsModal> self(modal);
    UiBuild::CloseButton(panel, [self] {
        if (self) self->Hide();
    });
    return modal;
}
