#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The platform's in-app review, by role: request a review flow (answers with a ticket or an error),
// then launch it with the ticket (completes when the platform is done with it). On the desktop the
// review sheet is the game's store page in the system browser; the page is a setting. Without a
// browser to open (headless runs, screenshots, tests) the request is only logged. Main thread only;
// the answers come before the calls return.
class ReviewClient {
public:
    struct Ticket {
        std::string url;
    };
    struct Answer {
        std::optional<Ticket> ticket;
        std::string error;  // empty when there is a ticket
    };
    // Opens `url`; false when it could not.
    using Opener = std::function<bool(const std::string& url)>;

    explicit ReviewClient(std::string storePageUrl) : storePageUrl(std::move(storePageUrl)) {}

    void RequestReviewFlow(const std::function<void(Answer)>& onAnswer) const;
    void LaunchReviewFlow(const Ticket& ticket, const std::function<void()>& onComplete) const;

    // Where launched flows go; empty (the default) only logs. Returns the previous opener.
    static Opener SetOpener(Opener opener);
    // The desktop's browser, through SDL.
    static bool OpenInSystemBrowser(const std::string& url);
    // Only a plain https address is handed to the system: the setting must not be able to open a
    // local file or start a program.
    static bool IsSafeStorePage(std::string_view url);

private:
    std::string storePageUrl;
};
