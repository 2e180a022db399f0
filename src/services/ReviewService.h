#pragma once
#include "core/Singleton.h"
#include "platform/engine/Routine.h"
#include "platform/sdk/ReviewClient.h"

#include <memory>
#include <optional>
#include <string>

// Asks the platform for its review sheet: a request, then the launch with the ticket it answers,
// waiting across frames for each. A refused request ends silently. The store page comes from
// `storePageUrl` in config/game.json.
class ReviewService : public Singleton<ReviewService> {
public:
    void RequestReview();
    bool IsReviewing() const { return reviewInfo.has_value(); }

    // The setting, or empty (logged) when the content has none.
    static std::string StorePageUrl();

private:
    Routine Review();

    std::unique_ptr<ReviewClient> reviewManager;  // made afresh for each request
    std::optional<ReviewClient::Ticket> reviewInfo;
    // The routine's waits read these; the routine dies with the service, so `this` is safe there.
    std::optional<ReviewClient::Answer> answer;
    bool launched = false;
};
