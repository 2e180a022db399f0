// A level file through its reader to the built level in the game scene, every slot on and playing.
#include "ContentHarness.h"

namespace {
// Made on first use, after the scratch folder and the log it relies on, so it is gone before them.
Fuzz::ContentHarness& Harness() {
    static Fuzz::ContentHarness harness("Levels", "Level_1.json", {});
    return harness;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness().Play(Fuzz::AsText(data, size));
    return 0;
}
