/*
 * Follows the rating window from its timed appearance through choosing stars to submitting or
 * skipping, then tests the client that opens the store page on its own. The answer is kept in the
 * player settings and the progress in the save file, so the tests look at the two separately. A
 * recorder replaces the function that opens pages, which keeps a real browser out of the tests and
 * shows exactly which addresses were passed on. Windows are given time to finish their entrance
 * before buttons are tapped.
 */
#include "GameSceneFixture.h"

#include "platform/sdk/ReviewClient.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "services/ReviewService.h"
#include "ui/GameCanvas.h"
#include "ui/RatingModal.h"
#include "ui/StarRatingInput.h"
#include "ui/UIManager.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Opens nothing: records what the review would have opened.
struct RecordedBrowser {
    std::vector<std::string> opened;
    // Installing the recorder is part of the member's initialisation, and the former opener is
    // kept for the destructor. The list is declared first, so it exists before the opener that
    // writes to it. Returning true reports the page as opened.
    ReviewClient::Opener previous = ReviewClient::SetOpener([this](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ~RecordedBrowser() { ReviewClient::SetOpener(std::move(previous)); }
};

class RatingTest : public GameSceneFixture {
protected:
    RatingModal& Rating() {
        GameCanvas* hud = nullptr;
        UIManager::Instance().TryGetCanvas(hud);
        // The HUD holds the window as its base type, so a cast is needed to reach the stars and
        // the submit button.
        return *dynamic_cast<RatingModal*>(hud->ratingModal.Get());
    }
    StarRatingInput& Stars() { return *Rating().ratingInput; }
    bool Filled(int star) {
        // Stars are numbered from 1, and the filled picture is the first child of its star. It is
        // active while the star is filled or still shrinking.
        return Find("RatingModal/Panel/Stars/Star" + std::to_string(star))->Child(0).ActiveSelf();
    }
    float FilledScale(int star) {
        return Find("RatingModal/Panel/Stars/Star" + std::to_string(star))->Child(0).GetComponent<RectTransform>()->scale;
    }
    void Open() {
        Rating().Show();
        RunSeconds(0.5);
    }
    std::filesystem::file_time_type SaveTime() { return std::filesystem::last_write_time(DataManager::SavePath()); }
};

TEST_F(RatingTest, OpensFiveMinutesIntoTheStage) {
    StartGame();
    // Ends a second short of five minutes; the 1.2 s that follow bring it to 300.2 s.
    RunSeconds(299, 0.1f);
    EXPECT_FALSE(Shown("RatingModal"));
    RunSeconds(1.2);
    EXPECT_TRUE(Shown("RatingModal"));
}

TEST_F(RatingTest, SubmitNeedsAStarAndStarsFillAndEmptyFromTheLeft) {
    StartGame();
    Open();
    const UiButton& submit = *Rating().submitButton;
    EXPECT_FALSE(submit.interactable);
    for (int k = 1; k <= 5; ++k) EXPECT_FALSE(Filled(k)) << k;

    Tap("RatingModal/Panel/Stars/Star4");
    EXPECT_EQ(Stars().Rating(), 4);
    EXPECT_TRUE(submit.interactable);
    EXPECT_LT(FilledScale(4), 1) << "growing in";
    RunSeconds(0.3);
    // With a rating of 4 this expects stars 1 to 4 filled and star 5 empty.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(Filled(k), k <= 4) << k;
    EXPECT_FLOAT_EQ(FilledScale(4), 1);

    // From 4 to 2: stars 3 and 4 shrink away, 1 and 2 stay untouched.
    Tap("RatingModal/Panel/Stars/Star2");
    // The picture stays active until its shrink has ended, so right after the tap the star still
    // counts as filled, although the rating is already 2.
    EXPECT_TRUE(Filled(3)) << "still shrinking";
    EXPECT_FLOAT_EQ(FilledScale(1), 1);
    RunSeconds(0.15);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(Filled(k), k <= 2) << k;

    // A change in the middle of a shrink settles it first, then grows the star again.
    Stars().SetRating(4);
    Stars().SetRating(2);
    // No frame runs between these calls. Star 3 is told to shrink and then to grow, star 4 only to
    // shrink, so three must remain filled.
    Stars().SetRating(3);
    RunSeconds(0.3);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(Filled(k), k <= 3) << k;

    Stars().SetRating(0);
    EXPECT_FALSE(submit.interactable);
}

// One star or five, submitting launches the review, and stores "Reviewed" without writing the save;
// skipping stores it and writes the save.
TEST_F(RatingTest, SubmitLaunchesTheReviewWhateverTheStarsAndSkipSaves) {
    struct Case {
        const char* name;
        int stars;  // 0: skip
        bool launches;
        bool saves;
    };
    for (const Case& c : {Case{"one star", 1, true, false}, Case{"five stars", 5, true, false}, Case{"skip", 0, false, true}}) {
        SCOPED_TRACE(c.name);
        PlayerSettings::Store().DeleteKey("Reviewed");
        StartGame();
        RecordedBrowser browser;
        Open();
        const auto before = SaveTime();
        // File times can be too coarse to reveal a write within the same moment. Moving the time
        // back an hour makes a later save stand out clearly.
        std::filesystem::last_write_time(DataManager::SavePath(), before - std::chrono::hours(1));
        // Read back instead of computed, because the file system may round the time it stores.
        const auto aged = SaveTime();
        if (c.stars > 0) {
            Tap("RatingModal/Panel/Stars/Star" + std::to_string(c.stars));
            Tap("RatingModal/Panel/SubmitButton");
        } else {
            Tap("RatingModal/Panel/SkipButton");
        }
        RunSeconds(0.1);
        EXPECT_EQ(PlayerSettings::Store().GetInt("Reviewed"), 1);
        EXPECT_EQ(browser.opened, c.launches ? std::vector<std::string>{ReviewService::StorePageUrl()} : std::vector<std::string>{});
        EXPECT_EQ(SaveTime() != aged, c.saves);
        // A service that was never created counts as finished too, which is what the skip case may
        // leave.
        EXPECT_FALSE(ReviewService::InstanceIfAny() && ReviewService::InstanceIfAny()->IsReviewing()) << "the flow completed";
        RunSeconds(0.3);
        EXPECT_FALSE(Shown("RatingModal"));

        // Answered: never offered again.
        StartGame();
        // One second past the five minutes at which an unanswered window would have opened.
        RunSeconds(301, 0.1f);
        EXPECT_FALSE(Shown("RatingModal"));
    }
}

TEST(ReviewClientTest, OnlyAPlainHttpsStorePageIsEverOpened) {
    struct Case {
        const char* url;
        bool safe;
    };
    // The rejected rows vary one thing at a time: another scheme, a missing host, a space, a
    // quote, a line break, capitals in the scheme. A query with ? and & is accepted.
    const Case cases[] = {
        {"https://blobtraps.example/store", true},
        {"https://store.example/app?id=7&x=1", true},
        {"http://blobtraps.example/store", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https:///local", false},
        {"https://a.example/ has space", false},
        {"https://a.example/\"; rm -rf ~", false},
        {"https://a.example/\nnext", false},
        {"HTTPS://a.example", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReviewClient::IsSafeStorePage(c.url), c.safe) << c.url;
        RecordedBrowser browser;
        ReviewClient client(c.url);
        bool answered = false;
        // The answer arrives before the request returns, as the check right after it requires, so
        // the callback can refer to local variables. It carries either a ticket or an error text,
        // and only a ticket leads to a launch.
        client.RequestReviewFlow([&](ReviewClient::Answer answer) {
            answered = true;
            EXPECT_EQ(answer.ticket.has_value(), c.safe) << c.url;
            EXPECT_EQ(answer.error.empty(), c.safe) << c.url;
            if (answer.ticket) client.LaunchReviewFlow(*answer.ticket, [] {});
        });
        EXPECT_TRUE(answered);
        EXPECT_EQ(browser.opened.size(), c.safe ? 1u : 0u) << c.url;
    }
}

TEST(ReviewClientTest, WithoutABrowserTheRequestIsOnlyLogged) {
    // An empty opener stands for a machine without a browser. The former one is kept and put back
    // at the end.
    const ReviewClient::Opener previous = ReviewClient::SetOpener({});
    LogCapture log;
    bool completed = false;
    // The completion must be reported even though nothing opens, or a caller waiting for it would
    // never continue.
    ReviewClient("https://blobtraps.example/store").LaunchReviewFlow({"https://blobtraps.example/store"}, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(log.Contains("review requested: store page https://blobtraps.example/store")) << log.All();
    ReviewClient::SetOpener(previous);
}

}  // namespace
