#pragma once
#include <string>
#include <vector>

class Engine;

// The code-authored offer windows, one template per reward: "Rv/DoubleBlobsModal",
// "Rv/GateX2Modal" and "Rv/GoldModal". Each has its picture, its Chinese texts, the claim button
// "RvClaimButton" (marked with the ad or the skip-ad tokens it will spend) and "CloseButton".
void RegisterRvModalTemplates(Engine& engine);

// Their paths in RvType order, as the offer scheduler takes them.
std::vector<std::string> RvModalTemplatePaths();
