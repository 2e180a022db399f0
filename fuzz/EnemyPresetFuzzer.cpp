// An enemy preset through its reader to blobs that wear it in the game scene: with the golden preset
// beside it, it is the only kind the spawner has.
#include "ContentHarness.h"

namespace {
// Made on first use, after the scratch folder and the log it relies on, so it is gone before them.
Fuzz::ContentHarness& Harness() {
    static Fuzz::ContentHarness harness("Enemies", "Enemy_0.json", {"Enemy_Golden.json"});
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
