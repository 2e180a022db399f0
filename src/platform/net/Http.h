#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MainThreadQueue;
class WorkerThread;

enum class HttpMethod { Get, Head, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;                  // POST only
    std::vector<std::string> headers;  // "Name: value"
    std::chrono::milliseconds timeout{10000};
    // Schemes the request may use, redirects included: "https" unless the caller widens it
    // ("https,file" for a setting that may name a bundled file).
    std::string allowedSchemes = "https";
    // Certificates to trust instead of the system's CA store (a test's own authority).
    std::filesystem::path caBundle;
};

struct HttpResponse {
    bool transferred = false;  // the exchange completed; `status` is the server's answer
    long status = 0;           // 0 for file:// and for failed transfers
    std::string body;
    std::string error;         // why the transfer failed, for the log

    // A completed exchange whose status is not an error (file:// reads count as 200).
    bool Succeeded() const { return transferred && status < 400; }
};

// One request with libcurl on the calling thread: certificates and host names are verified, and the
// transfer gives up as soon as `stop` turns true. For code already on a worker.
HttpResponse PerformHttpRequest(const HttpRequest& request, const std::atomic<bool>* stop = nullptr);

// One-shot requests on a worker thread of its own, each completion posted to the main thread, so a
// slow server never holds a frame. Requests run one after another in the order sent.
class HttpClient {
public:
    HttpClient(std::string name, std::shared_ptr<MainThreadQueue> mainThread);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // `onDone` runs on the main thread, unless `owner` has died by then.
    void Send(HttpRequest request, std::function<void(const HttpResponse&)> onDone, std::weak_ptr<const void> owner = {});
    // Blocks until every request sent so far has finished and posted its completion.
    void WaitIdle();

private:
    std::shared_ptr<MainThreadQueue> mainThread;
    std::unique_ptr<WorkerThread> worker;
};
