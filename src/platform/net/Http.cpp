/*
 * Performs blocking libcurl transfers and offers them as queued work. HttpClient::Send() moves a
 * request into a job for its worker, the job calls PerformHttpRequest() there, and the response
 * travels to the main thread through the queue's Post(). The worker's stop flag reaches libcurl's
 * progress callback, so destroying the client also interrupts a running transfer. Failures come
 * back inside the response as error text.
 */
#include "platform/net/Http.h"

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/WorkerThread.h"

#include <curl/curl.h>

#include <mutex>

namespace {

constexpr long kMaximumRedirects = 5;

// The once flag covers both callers, since a direct PerformHttpRequest() and an HttpClient
// constructor may run on different threads.
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl calls this once per received chunk, so the body grows piecewise. Returning a number
// other than the bytes offered would abort the transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// A nonzero result makes libcurl abort, and the request then ends as a failed transfer. A null
// flag means the caller cannot cancel.
int CheckStop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* flag = static_cast<const std::atomic<bool>*>(stop);
    return flag && flag->load() ? 1 : 0;
}

// Owns the handle and its header list through every return. libcurl does not copy the list, so it
// has to live until the transfer is over.
struct CurlHandle {
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    ~CurlHandle() {
        curl_slist_free_all(headers);
        if (curl) curl_easy_cleanup(curl);
    }
};

}  // namespace

HttpResponse PerformHttpRequest(const HttpRequest& request, const std::atomic<bool>* stop) {
    InitialiseCurlOnce();
    HttpResponse response;
    CurlHandle handle;
    CURL* curl = handle.curl;
    if (!curl) {
        response.error = "cannot start a transfer";
        return response;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.allowedSchemes.c_str());
    // Redirects have their own scheme list in libcurl, so the limit has to be set here as well.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, request.allowedSchemes.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaximumRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caBundle.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caBundle.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals: we are on a worker
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    // libcurl leaves the progress callback uncalled unless this is switched off, and CheckStop
    // would never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckStop);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
    switch (request.method) {
        case HttpMethod::Get: break;
        case HttpMethod::Head: curl_easy_setopt(curl, CURLOPT_NOBODY, 1L); break;
        case HttpMethod::Post:
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // libcurl keeps only the pointer, so the request's body must stay unchanged until the
            // transfer ends. The explicit size lets it contain zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            break;
    }
    for (const std::string& header : request.headers) handle.headers = curl_slist_append(handle.headers, header.c_str());
    if (handle.headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle.headers);

    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        // A transfer may fail halfway; the part already received is dropped so it can't pass for a
        // whole answer.
        response.body.clear();
        response.error = errorText[0] ? errorText : curl_easy_strerror(result);
        return response;
    }
    // An HTTP error status is still a completed exchange: a 404 arrives here with its body, sets
    // `transferred`, and only Succeeded() turns it down.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    response.transferred = true;
    return response;
}

HttpClient::HttpClient(std::string name, std::shared_ptr<MainThreadQueue> mainThread)
    : mainThread(mainThread), worker(std::make_unique<WorkerThread>(std::move(name), mainThread)) {
    InitialiseCurlOnce();
}

// Defaulted here because destroying the unique_ptr needs the complete WorkerThread, which the
// header only declares.
HttpClient::~HttpClient() = default;

void HttpClient::Send(HttpRequest request, std::function<void(const HttpResponse&)> onDone, std::weak_ptr<const void> owner) {
    worker->Run([this, request = std::move(request), onDone = std::move(onDone), owner = std::move(owner)]() mutable {
        HttpResponse response = PerformHttpRequest(request, &worker->StopFlag());
        // `owner` goes to the queue rather than being checked here, as it may still die before the
        // main thread gets to the completion.
        mainThread->Post([onDone = std::move(onDone), response = std::move(response)] { onDone(response); }, std::move(owner));
    });
}

void HttpClient::WaitIdle() { worker->WaitIdle(); }
