#pragma once
#include "ui/CanvasController.h"

class UiImage;

// The loading screen: starts the SDK bootstrap when it first comes up, caps the frame rate to the
// display, and enters the game scene when the bootstrap reports. Its bar fills as the SDKs report.
class LoadingCanvas : public CanvasController {
public:
    Ref<UiImage> progressFill;  // authored: the bar's fill

    // The frame rate for a display of `refreshRate` Hz (0 when unknown, as under a virtual display).
    static int FrameRateFor(int refreshRate);
    void Launch();
    static void EnterGame();

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool launched = false;
};
