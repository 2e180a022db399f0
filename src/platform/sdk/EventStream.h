#pragma once
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class Engine;
class WorkerThread;

// One stream of outgoing analytics records, kept as JSON lines in the data folder
// (analytics/<name>.jsonl) until an uploader has delivered them. Every record carries a unique id
// ("<session>-<n>", counted over the whole process), so a batch sent twice — the game killed after the server took it but before the
// batch was crossed off — can be dropped by the server.
//
// Appends, rotation and uploads run on one worker, in order, so the files need no locks. The current
// file is sealed into a numbered segment (<name>.<n>.jsonl) past `rotateBytes` and before each
// upload; the uploader POSTs the oldest segment and deletes it only after a 2xx answer. Uploads run
// on the engine's real-time clock: every `uploadInterval`, at once again while segments are waiting,
// and after a failure with a back-off that doubles up to `maximumBackOff`.
class EventStream {
public:
    struct Options {
        std::string name;                // file name stem
        std::string uploadUrl;           // https://; empty: records stay on disk (rotated)
        std::filesystem::path caBundle;  // empty: the system's CA store
        std::size_t rotateBytes = 256 * 1024;
        std::size_t keptSegments = 64;   // the oldest are dropped past this, sent or not
        double uploadInterval = 30;
        double firstBackOff = 2;
        double maximumBackOff = 300;
    };

    EventStream(Engine& engine, Options options);
    ~EventStream();
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    // Main thread. Stamps the record with id, time and session and hands it to the worker.
    void Append(const std::string& service, const std::string& name, nlohmann::ordered_json parameters);

    // Starts an upload now (when one is configured and none is running).
    void UploadNow();
    // Blocks until the worker has finished what it was given. For tests and shutdown.
    void WaitIdle();

    const Options& Settings() const { return options; }
    double CurrentBackOff() const { return backOff; }

    // The random id of this process's analytics session.
    static const std::string& SessionId();
    static std::string NextId();

private:
    struct UploadOutcome {
        bool attempted = false;
        bool succeeded = false;
        bool morePending = false;
        std::string error;
    };
    std::filesystem::path Folder();
    void ScheduleUpload(double delay);
    UploadOutcome UploadOldest(const std::filesystem::path& folder);

    Engine& engine;
    Options options;
    unsigned folderGeneration = ~0u;
    std::filesystem::path folder;
    bool uploading = false;
    double backOff = 0;
    uint64_t scheduledUpload = 0;  // DelayedCallHandle id
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
    std::unique_ptr<WorkerThread> worker;
};
