/*
 * Requests analytics initialisation on the first enable only; `asked` blocks repeats.
 */
#include "services/GameAnalyticsIDFA.h"

#include "platform/sdk/GameAnalyticsSdk.h"

void GameAnalyticsIDFA::OnEnable() {
    if (asked) return;
    asked = true;
    GameAnalyticsSdk::Of(GetEngine()).Initialize();
}
