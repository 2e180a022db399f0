#pragma once
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <variant>

class Engine;
class WorkerThread;

// One parameter of a record: a string or a number. The views are read during the call only.
struct EventField {
    std::string_view name;
    std::variant<std::string_view, double> value;
};

// Writes flat JSON records into one line that keeps its storage, byte for byte as the JSON library's
// compact dump of the same document would (its own serializer writes every key and value), without
// building the document.
class JsonLineWriter {
public:
    JsonLineWriter();
    JsonLineWriter(const JsonLineWriter&) = delete;
    JsonLineWriter& operator=(const JsonLineWriter&) = delete;

    void BeginObject();
    void BeginObject(std::string_view key);
    void EndObject();
    void Field(std::string_view key, std::string_view value);
    void Field(std::string_view key, double value);
    // The line so far; Clear starts the next one.
    const std::string& Line() const { return line; }
    void Clear();

private:
    void Separate();
    void String(std::string_view text);

    std::string line;
    nlohmann::ordered_json text = std::string();
    nlohmann::ordered_json number = 0.0;
    nlohmann::detail::serializer<nlohmann::ordered_json> serializer;
    bool firstInObject = true;
};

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
    // The same record from flat fields, written into kept storage: steady play takes no heap block.
    // A field named twice keeps its first place and its last value, as setting a key twice would.
    void AppendFields(std::string_view service, std::string_view name, std::span<const EventField> parameters);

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
    const std::filesystem::path& Folder();
    void ScheduleUpload(double delay);
    UploadOutcome UploadOldest(const std::filesystem::path& folder);
    // Main thread: queues a finished line ("...\n") for the worker.
    void Queue(std::string_view line);
    // Worker: the queued lines, each appended as one write to the current file.
    void WritePending();
    void AppendLine(const std::filesystem::path& target, std::string_view line);
    bool OpenCurrent(const std::filesystem::path& target);
    void CloseCurrent();

    Engine& engine;
    Options options;
    unsigned folderGeneration = ~0u;
    std::filesystem::path folder;
    bool uploading = false;
    double backOff = 0;
    uint64_t scheduledUpload = 0;  // DelayedCallHandle id
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
    JsonLineWriter record;
    std::string scratch;  // the id or the time being written

    // Lines wait here for the worker; a flush is queued once for however many arrive meanwhile. Both
    // buffers keep their storage when swapped.
    std::mutex pendingMutex;
    std::string pending;
    std::filesystem::path pendingFolder;
    bool flushQueued = false;

    // The worker's side: the current file stays open while it is the file at its path.
    std::string writing;
    std::filesystem::path writingFolder;
    std::filesystem::path currentFolder;
    std::filesystem::path currentPath;
    int currentFile = -1;

    std::unique_ptr<WorkerThread> worker;
};
