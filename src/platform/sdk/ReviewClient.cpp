/*
 * Answers a review request with a ticket for the configured store page, then launches that ticket
 * through a replaceable opener. The opener is one static value shared by the clients in the
 * process, and an empty one means log only.
 */
#include "platform/sdk/ReviewClient.h"

#include "platform/engine/Log.h"

#include <SDL2/SDL.h>

namespace {

ReviewClient::Opener& CurrentOpener() {
    static ReviewClient::Opener opener;
    return opener;
}

}  // namespace

ReviewClient::Opener ReviewClient::SetOpener(Opener opener) {
    Opener previous = std::move(CurrentOpener());
    CurrentOpener() = std::move(opener);
    return previous;
}

bool ReviewClient::OpenInSystemBrowser(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning("[review] the browser did not open {}: {}", url, SDL_GetError());
    return false;
}

bool ReviewClient::IsSafeStorePage(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.substr(0, scheme.size()) != scheme) return false;
    const std::string_view rest = url.substr(scheme.size());
    if (rest.empty() || rest.front() == '/' || rest.front() == '.') return false;
    for (const char c : url) {
        // As unsigned, a UTF-8 byte such as 0xC3 is 195 and falls to the 0x7f limit, so only ASCII
        // passes.
        const auto byte = static_cast<unsigned char>(c);
        // No spaces, quotes or control characters: nothing a shell or a launcher could read twice.
        if (byte <= 0x20 || byte >= 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>') return false;
    }
    return true;
}

void ReviewClient::RequestReviewFlow(const std::function<void(Answer)>& onAnswer) const {
    Answer answer;
    if (IsSafeStorePage(storePageUrl)) {
        answer.ticket = Ticket{storePageUrl};
    } else {
        answer.error = "the store page setting is not a plain https address";
        Log::Warning("[review] {}: '{}'", answer.error, storePageUrl);
    }
    if (onAnswer) onAnswer(std::move(answer));
}

void ReviewClient::LaunchReviewFlow(const Ticket& ticket, const std::function<void()>& onComplete) const {
    const Opener& opener = CurrentOpener();
    if (!opener) {
        Log::Info("[review] review requested: store page {} (no browser in this run)", ticket.url);
    } else if (opener(ticket.url)) {
        Log::Info("[review] review requested: opened the store page {}", ticket.url);
    }
    // Completion is reported in each case: no opener, page opened, or opener failed.
    if (onComplete) onComplete();
}
