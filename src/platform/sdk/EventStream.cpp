#include "platform/sdk/EventStream.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/WorkerThread.h"
#include "platform/net/Http.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string NowIso8601() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}.{:03d}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
}

// Sealed segments of `stem`, oldest first: <stem>.<n>.jsonl with a whole number n.
std::vector<std::pair<uint64_t, fs::path>> Segments(const fs::path& folder, const std::string& stem) {
    std::vector<std::pair<uint64_t, fs::path>> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (!file.starts_with(stem + ".") || !file.ends_with(".jsonl")) continue;
        const std::string_view middle = std::string_view(file).substr(stem.size() + 1, file.size() - stem.size() - 7);
        uint64_t number = 0;
        auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), number);
        if (error == std::errc() && end == middle.data() + middle.size() && !middle.empty()) found.emplace_back(number, entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Renames the current file to the next segment, and drops the oldest segments past `kept`.
// Returns how many unsent segments were dropped.
std::size_t Seal(const fs::path& folder, const std::string& stem, std::size_t kept) {
    const fs::path current = folder / (stem + ".jsonl");
    std::error_code ec;
    if (fs::file_size(current, ec) == 0 || ec) return 0;
    auto segments = Segments(folder, stem);
    const uint64_t next = segments.empty() ? 1 : segments.back().first + 1;
    const fs::path sealed = folder / fmt::format("{}.{:08d}.jsonl", stem, next);
    fs::rename(current, sealed, ec);
    if (ec) return 0;
    segments.emplace_back(next, sealed);
    std::size_t dropped = 0;
    while (segments.size() > kept) {
        fs::remove(segments.front().second, ec);
        segments.erase(segments.begin());
        ++dropped;
    }
    return dropped;
}

}  // namespace

std::string EventStream::NextId() {
    // One count for the whole process: ids stay apart across streams that upload to one server,
    // and across streams opened again in the same run.
    static std::atomic<uint64_t> sequence = 0;
    return fmt::format("{}-{}", SessionId(), ++sequence);
}

const std::string& EventStream::SessionId() {
    static const std::string id = [] {
        std::random_device device;
        return fmt::format("{:08x}{:08x}", device(), device());
    }();
    return id;
}

EventStream::EventStream(Engine& engine, Options options)
    : engine(engine), options(std::move(options)),
      worker(std::make_unique<WorkerThread>(this->options.name + " analytics", engine.SharedMainThread())) {
    if (!this->options.uploadUrl.empty()) ScheduleUpload(0);
}

EventStream::~EventStream() {
    // The scheduler may be gone already (the engine's services outlive it); the pending call dies
    // with `alive`.
    worker.reset();  // joins before the members the jobs use go
}

fs::path EventStream::Folder() {
    if (folderGeneration != DataFolder::Generation()) {
        folderGeneration = DataFolder::Generation();
        folder = DataFolder::Path() / "analytics";
    }
    return folder;
}

void EventStream::Append(const std::string& service, const std::string& name, nlohmann::ordered_json parameters) {
    nlohmann::ordered_json record = {
        {"id", NextId()},
        {"time", NowIso8601()},
        {"session", SessionId()},
        {"service", service},
        {"name", name},
        {"parameters", parameters.is_null() ? nlohmann::ordered_json::object() : std::move(parameters)},
    };
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const fs::path target = Folder();
    worker->Run([this, target, line = std::move(line)] {
        std::error_code ec;
        fs::create_directories(target, ec);
        const fs::path current = target / (options.name + ".jsonl");
        const auto size = fs::file_size(current, ec);
        std::size_t dropped = 0;
        if (!ec && size + line.size() > options.rotateBytes) dropped = Seal(target, options.name, options.keptSegments);
        std::ofstream out(current, std::ios::app | std::ios::binary);
        out << line;
        out.flush();
        if (!out || dropped) {
            const std::string problem = !out ? "cannot append to " + current.string()
                                             : fmt::format("{} old segments of {} dropped unsent", dropped, current.string());
            engine.MainThread().Post([problem] { Log::Warning("analytics: {}", problem); }, alive);
        }
    });
}

void EventStream::ScheduleUpload(double delay) {
    if (options.uploadUrl.empty()) return;
    if (scheduledUpload) engine.GetScheduler().Cancel(DelayedCallHandle{scheduledUpload});
    scheduledUpload = engine.GetScheduler().Call(delay, [this] {
        scheduledUpload = 0;
        UploadNow();
    }, true, alive).id;
}

void EventStream::UploadNow() {
    if (options.uploadUrl.empty() || uploading) return;
    uploading = true;
    const fs::path target = Folder();
    worker->Run([this, target] {
        UploadOutcome outcome = UploadOldest(target);
        engine.MainThread().Post([this, outcome] {
            uploading = false;
            if (!outcome.attempted || outcome.succeeded) {
                backOff = 0;
                ScheduleUpload(outcome.morePending ? 0 : options.uploadInterval);
                return;
            }
            backOff = backOff == 0 ? options.firstBackOff : std::min(backOff * 2, options.maximumBackOff);
            Log::Debug("analytics: {} upload failed ({}); next try in {} s", options.name, outcome.error, backOff);
            ScheduleUpload(backOff);
        }, alive);
    });
}

EventStream::UploadOutcome EventStream::UploadOldest(const fs::path& target) {
    UploadOutcome outcome;
    Seal(target, options.name, options.keptSegments);
    const auto segments = Segments(target, options.name);
    if (segments.empty()) return outcome;
    const std::optional<std::string> batch = FileStore::ReadWholeFile(segments.front().second);
    if (!batch) return outcome;
    outcome.attempted = true;
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = options.uploadUrl;
    request.body = *batch;
    request.headers = {"Content-Type: application/x-ndjson"};
    request.caBundle = options.caBundle;
    const HttpResponse response = PerformHttpRequest(request, &worker->StopFlag());
    outcome.succeeded = response.Succeeded() && response.status >= 200 && response.status < 300;
    if (!outcome.succeeded) {
        outcome.error = response.transferred ? "the server answered " + std::to_string(response.status) : response.error;
        return outcome;
    }
    std::error_code ec;
    fs::remove(segments.front().second, ec);
    outcome.morePending = segments.size() > 1;
    return outcome;
}

void EventStream::WaitIdle() { worker->WaitIdle(); }
