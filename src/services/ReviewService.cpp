/*
 * Runs the review as one routine in two steps, each a client call whose callback fills a member
 * that the routine polls. The ticket from the first step is needed for the second, and holding it
 * is what makes IsReviewing true.
 */
#include "services/ReviewService.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

void ReviewService::RequestReview() { StartRoutine(Review()); }

std::string ReviewService::StorePageUrl() {
    if (!Engine::HasCurrent()) return {};
    Resources& content = Engine::Current().Content();
    try {
        const DataReader config(content.Json("config/game"), content.FileOf("config/game").string());
        return config.String("storePageUrl");
    } catch (const DataError& error) {
        Log::Warning("{}; the review has no store page", error.what());
        return {};
    }
}

Routine ReviewService::Review() {
    reviewManager = std::make_unique<ReviewClient>(StorePageUrl());
    // An answer left from an earlier request would end the wait below at once.
    answer.reset();
    reviewManager->RequestReviewFlow([this](ReviewClient::Answer given) { answer = std::move(given); });
    co_await WaitUntil([this] { return answer.has_value(); });
    if (!answer->ticket) co_return;

    // IsReviewing turns true only here, not while the request is pending.
    reviewInfo = answer->ticket;
    launched = false;
    reviewManager->LaunchReviewFlow(*reviewInfo, [this] { launched = true; });
    co_await WaitUntil([this] { return launched; });
    reviewInfo.reset();
}
