#pragma once

// Tuning values that the remote configuration may change; until a fetch replaces them the game runs
// on these process-start values.
struct RemoteConfig {
    static inline float IntInterval = 150;
    static inline float IntFirst = 120;
    static inline int GraceScore = 250;
    static inline int SkipAdsPromoLevel = 0;
    static inline int SkipAdsPromoAmount = 0;
};
