/*
 * Runs real transfers against an HTTPS server on this machine, then checks how network
 * reachability is found and kept. PerformHttpRequest returns its response directly, while
 * HttpClient passes the completion to the engine's main thread, where it waits for a Step.
 * Reachability is looked up per engine and asks either a replaceable source or the network
 * interfaces. The notices that tell of interface changes are tested with real netlink messages, so
 * that test is skipped where the process may not send them.
 */
#include "platform/net/Http.h"
#include "platform/net/Reachability.h"

#include "platform/engine/Engine.h"
#include "LocalHttpsServer.h"

#include <gtest/gtest.h>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>

namespace {

// Fields not set here keep their defaults, and some cases rely on that: file URLs are not allowed
// and a self-signed certificate is refused.
HttpRequest Make(HttpMethod method, std::string url, std::string body = {}, std::vector<std::string> headers = {}) {
    HttpRequest request;
    request.method = method;
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers = std::move(headers);
    return request;
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server.Get("/values", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"grace_score": 312.5})", "application/json");
        });
        server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Joins header and body, so one reply shows that both arrived.
            res.set_content(req.get_header_value("X-Test") + ":" + req.body, "text/plain");
        });
        server.server.Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& res) {
            // Names a file that Linux systems usually have, so following the redirect would tend
            // to succeed and fail the test.
            res.set_redirect("file:///etc/hostname");
        });
        server.Start();
    }

    // Works on its own copy and names the server's certificate as the authority, without which its
    // self-signed certificate is refused.
    HttpRequest Trusting(HttpRequest request) const {
        request.caBundle = server.Certificate();
        return request;
    }

    LocalHttpsServer server;
};

TEST_F(HttpTest, RequestsAgainstTheLocalServer) {
    std::ofstream(server.folder.Path() / "values.json") << R"({"int_first": 90})";
    const std::string fileUrl = "file://" + (server.folder.Path() / "values.json").string();
    HttpRequest fileRequest = Make(HttpMethod::Get, fileUrl);
    fileRequest.allowedSchemes = "https,file";
    struct Case {
        const char* label;
        HttpRequest request;
        bool succeeds;
        long status;
        std::string body;
    };
    // A file transfer has no HTTP status, so it succeeds with 0. The 404 did get an answer, yet
    // counts as a failure.
    const Case cases[] = {
        {"GET", Trusting(Make(HttpMethod::Get, server.Url("/values"))), true, 200, R"({"grace_score": 312.5})"},
        {"HEAD has no body", Trusting(Make(HttpMethod::Head, server.Url("/values"))), true, 200, ""},
        {"POST with a header", Trusting(Make(HttpMethod::Post, server.Url("/echo"), "batch", {"X-Test: yes"})), true, 200, "yes:batch"},
        {"an error status is a failure", Trusting(Make(HttpMethod::Get, server.Url("/missing"))), false, 404, ""},
        {"file when allowed", fileRequest, true, 0, R"({"int_first": 90})"},
        {"file when not allowed", Make(HttpMethod::Get, fileUrl), false, 0, ""},
        {"no redirect to another scheme", Trusting(Make(HttpMethod::Get, server.Url("/redirect-to-file"))), false, 0, ""},
        {"the system store refuses a self-signed certificate", Make(HttpMethod::Head, server.Url("/values")), false, 0, ""},
    };
    for (const Case& c : cases) {
        const HttpResponse response = PerformHttpRequest(c.request);
        EXPECT_EQ(response.Succeeded(), c.succeeds) << c.label << ": " << response.error;
        EXPECT_EQ(response.status, c.status) << c.label;
        // A failed request may still carry an error page, so its body is not compared.
        if (c.succeeds) {
            EXPECT_EQ(response.body, c.body) << c.label;
        }
        if (!response.transferred) {
            EXPECT_FALSE(response.error.empty()) << c.label;
        }
    }
}

TEST_F(HttpTest, TheHostNameIsCheckedAgainstTheCertificate) {
    // The certificate names 127.0.0.1 only.
    std::string url = server.Url("/values");
    // The 9 is the length of the address being replaced. The certificate stays trusted, so what
    // differs is the name.
    url.replace(url.find("127.0.0.1"), 9, "localhost");
    const HttpResponse response = PerformHttpRequest(Trusting(Make(HttpMethod::Get, url)));
    EXPECT_FALSE(response.transferred);
}

TEST_F(HttpTest, ClientCompletesOnTheMainThreadInAFrame) {
    Engine engine;
    HttpClient client("test", engine.SharedMainThread());
    std::optional<HttpResponse> answer;
    std::thread::id completedOn;
    client.Send(Trusting(Make(HttpMethod::Get, server.Url("/values"))), [&](const HttpResponse& response) {
        answer = response;
        completedOn = std::this_thread::get_id();
    });
    // Waits for the transfer to end but does not run the completion.
    client.WaitIdle();
    EXPECT_FALSE(answer) << "the completion waits for the frame";
    engine.Step(1.0f / 60);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->Succeeded()) << answer->error;
    EXPECT_EQ(completedOn, std::this_thread::get_id());
}

TEST_F(HttpTest, DestroyingTheClientGivesUpATransferInFlight) {
    Gate& gate = server.NewGate();
    // Set on a server thread and polled by the test, hence atomic. It makes sure the client is
    // destroyed while the request is being served, not before it was sent.
    std::atomic<bool> entered = false;
    server.server.Get("/held", [&](const httplib::Request&, httplib::Response& res) {
        entered = true;
        gate.Wait();
        res.set_content("late", "text/plain");
    });
    Engine engine;
    // The engine and the answer live outside the block because the completion runs after the
    // client is gone.
    std::optional<HttpResponse> answer;
    {
        HttpClient client("test", engine.SharedMainThread());
        HttpRequest request = Trusting(Make(HttpMethod::Get, server.Url("/held")));
        // Far longer than the test should take, so it is the destructor and not the timeout that
        // ends the transfer.
        request.timeout = std::chrono::milliseconds(60000);
        client.Send(request, [&](const HttpResponse& response) { answer = response; });
        while (!entered) std::this_thread::yield();
    }  // returns without the server ever answering
    // Lets the held handler return, so its server thread is no longer blocked.
    gate.Open();
    engine.Step(1.0f / 60);
    ASSERT_TRUE(answer) << "a given-up transfer still reports";
    EXPECT_FALSE(answer->Succeeded());
}

TEST(ReachabilityTest, OfflineOverridesEverySource) {
    Engine engine;
    Reachability& reachability = Reachability::Of(engine);
    EXPECT_EQ(&Reachability::Of(engine), &reachability);
    reachability.SetSource([] { return NetworkReachability::ReachableViaCarrierDataNetwork; });
    EXPECT_TRUE(reachability.IsReachable());
    // The source still reports a carrier network, so the answer below can only come from the
    // offline switch.
    reachability.SetOffline(true);
    EXPECT_EQ(reachability.Current(), NetworkReachability::NotReachable);
    reachability.SetOffline(false);
    reachability.SetSource([] { return NetworkReachability::NotReachable; });
    EXPECT_FALSE(reachability.IsReachable());
}

TEST(ReachabilityTest, LeavingASourceReadsTheInterfacesAtOnce) {
    Engine engine;
    Reachability& reachability = Reachability::Of(engine);
    reachability.Current();  // the interfaces, now listened to
    // The interfaces never report a carrier network.
    reachability.SetSource([] { return NetworkReachability::ReachableViaCarrierDataNetwork; });
    EXPECT_EQ(reachability.Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // An empty source goes back to the interfaces and must drop the kept answer, which would
    // otherwise still be served for up to a quarter second.
    reachability.SetSource({});
    EXPECT_EQ(reachability.Current(), Reachability::FromInterfaces()) << "not the source's last answer";
}

// What the kernel sends a listener when a link changes, posted to `address`. Only a process allowed
// to administer the network may send one; false (with errno) otherwise.
bool PostLinkNotice(uint32_t address) {
    const int sender = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (sender < 0) return false;
    nlmsghdr notice{};
    // Only the header is sent, with no link details, so the listener can learn from it no more
    // than that something changed.
    notice.nlmsg_len = sizeof notice;
    notice.nlmsg_type = RTM_NEWLINK;
    sockaddr_nl to{};
    to.nl_family = AF_NETLINK;
    // Addresses the one listening socket directly instead of a multicast group.
    to.nl_pid = address;
    const bool sent = ::sendto(sender, &notice, sizeof notice, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
                      static_cast<ssize_t>(sizeof notice);
    // Closing the socket may overwrite errno, which the caller compares with EPERM.
    const int error = errno;
    ::close(sender);
    errno = error;
    return sent;
}

TEST(ReachabilityTest, InterfaceNoticesTellOfEachChangeOnce) {
    InterfaceNotices notices;
    // Zero is the kernel's own netlink address, so a notice posted there would not reach the
    // listener.
    ASSERT_NE(notices.Address(), 0u) << "no route socket";
    EXPECT_FALSE(notices.Changed()) << "nothing changed since it began listening";
    if (!PostLinkNotice(notices.Address())) {
        ASSERT_EQ(errno, EPERM);
        GTEST_SKIP() << "posting a link notice needs the right to administer the network";
    }
    // A second notice is queued before the first is read, so a single Changed call has two to take
    // in.
    ASSERT_TRUE(PostLinkNotice(notices.Address()));
    EXPECT_TRUE(notices.Changed());
    EXPECT_FALSE(notices.Changed()) << "both notices were read at once";
}

TEST(ReachabilityTest, AnAnswerIsKeptForAQuarterSecondOfRealTime) {
    Engine engine;
    Reachability& reachability = Reachability::Of(engine);
    int asked = 0;
    bool up = true;
    // Counts the calls, which tells a kept answer from a new one.
    reachability.SetSource([&] {
        ++asked;
        return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    });
    for (int frame = 0; frame < 60; ++frame) {  // one second
        EXPECT_EQ(reachability.IsReachable(), true);
        engine.Step(1.0f / 60);
    }
    // Sixty reads ask the source only at 0, 0.25, 0.5 and 0.75 seconds. Time here is what Step
    // adds up, as the loop never sleeps.
    EXPECT_EQ(asked, 4);
    up = false;
    engine.Run(15, 1.0f / 60);
    EXPECT_FALSE(reachability.IsReachable()) << "a change shows within the quarter second";
}

}  // namespace
