/*
 * Turns analytics records into JSON lines, appends them to a file and uploads them in batches. The
 * main thread formats each line and adds it to a buffer under a mutex; one worker swaps that
 * buffer out, appends the lines and rotates the file into numbered segments. Uploads are scheduled
 * on the main thread, run on the same worker, and post their outcome back to choose the next
 * delay. The open file belongs to the worker, while the upload flag and back-off belong to the
 * main thread.
 */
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
#include <cerrno>
#include <charconv>
#include <iterator>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Appends to the string without clearing it, so a caller can reuse its storage. 1234 ms after the
// epoch gives 1970-01-01T00:00:01.234Z: tm counts years from 1900 and months from 0, hence the
// additions.
void WriteNowIso8601(std::string& out) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    fmt::format_to(std::back_inserter(out), "{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}.{:03d}Z", utc.tm_year + 1900,
                   utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
}

std::string NowIso8601() {
    std::string text;
    WriteNowIso8601(text);
    return text;
}

// One count for the whole process: ids stay apart across streams that upload to one server, and
// across streams opened again in the same run.
std::atomic<uint64_t>& IdSequence() {
    static std::atomic<uint64_t> sequence = 0;
    return sequence;
}

// Sealed segments of `stem`, oldest first: <stem>.<n>.jsonl with a whole number n.
std::vector<std::pair<uint64_t, fs::path>> Segments(const fs::path& folder, const std::string& stem) {
    std::vector<std::pair<uint64_t, fs::path>> found;
    std::error_code ec;
    // With a folder that cannot be opened, the error code makes this an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (!file.starts_with(stem + ".") || !file.ends_with(".jsonl")) continue;
        // The 7 is the dot after the stem plus ".jsonl". For stem "a", "a.00000012.jsonl" has 16
        // characters, so 8 are taken from position 2: "00000012". The current file "a.jsonl"
        // passes the name test too, but its middle comes out as "jsonl", which the number parse
        // rejects.
        const std::string_view middle = std::string_view(file).substr(stem.size() + 1, file.size() - stem.size() - 7);
        uint64_t number = 0;
        auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), number);
        if (error == std::errc() && end == middle.data() + middle.size() && !middle.empty()) found.emplace_back(number, entry.path());
    }
    // Sorts by the number first, so the order does not depend on zero padding and still holds once
    // a number outgrows eight digits.
    std::sort(found.begin(), found.end());
    return found;
}

// Renames the current file to the next segment, and drops the oldest segments past `kept`.
// Returns how many unsent segments were dropped.
std::size_t Seal(const fs::path& folder, const std::string& stem, std::size_t kept) {
    const fs::path current = folder / (stem + ".jsonl");
    std::error_code ec;
    // An empty file is not sealed, so no empty batch is made. A missing file reports its failure
    // through ec, not through a size of 0.
    if (fs::file_size(current, ec) == 0 || ec) return 0;
    auto segments = Segments(folder, stem);
    // Counts on from the newest segment present: after 3 and 4 comes 5. Once all have been
    // uploaded, numbering starts at 1 again.
    const uint64_t next = segments.empty() ? 1 : segments.back().first + 1;
    const fs::path sealed = folder / fmt::format("{}.{:08d}.jsonl", stem, next);
    fs::rename(current, sealed, ec);
    // The current file is still in place after a failed rename, so its records wait for a later
    // attempt.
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

// The serializer's adapter holds a reference to line and writes straight into it, so line must be
// declared before the serializer, and a copied writer would point into another object. Invalid
// UTF-8 is replaced instead of throwing.
JsonLineWriter::JsonLineWriter()
    : serializer(std::make_shared<nlohmann::detail::output_string_adapter<char>>(line), ' ',
                 nlohmann::json::error_handler_t::replace) {
    // Room for any ordinary record, so that steady records never grow the storage.
    line.reserve(1024);
    text.get_ref<std::string&>().reserve(256);
}

void JsonLineWriter::Clear() {
    line.clear();
    firstInObject = true;
}

void JsonLineWriter::Separate() {
    if (!firstInObject) line.push_back(',');
    firstInObject = false;
}

void JsonLineWriter::String(std::string_view value) {
    // Assigning into the string already held by the JSON value reuses its storage; a new JSON
    // value would allocate for each key.
    text.get_ref<std::string&>().assign(value);
    serializer.dump(text, false, false, 0);
}

void JsonLineWriter::BeginObject() {
    line.push_back('{');
    firstInObject = true;
}

void JsonLineWriter::BeginObject(std::string_view key) {
    Separate();
    String(key);
    line.push_back(':');
    BeginObject();
}

void JsonLineWriter::EndObject() {
    line.push_back('}');
    // One flag serves every depth. A closed inner object is itself a member of the outer one, so
    // whatever follows needs a comma, as in {"a":{},"b":1.0}.
    firstInObject = false;
}

void JsonLineWriter::Field(std::string_view key, std::string_view value) {
    Separate();
    String(key);
    line.push_back(':');
    String(value);
}

void JsonLineWriter::Field(std::string_view key, double value) {
    Separate();
    String(key);
    line.push_back(':');
    // The reference is valid only while the value holds a floating-point number, which its initial
    // 0.0 ensures. The library writes NaN and infinities as null.
    number.get_ref<double&>() = value;
    serializer.dump(number, false, false, 0);
}

std::string EventStream::NextId() { return fmt::format("{}-{}", SessionId(), ++IdSequence()); }

const std::string& EventStream::SessionId() {
    // Drawn once, on first use, and kept for the process: two 32-bit numbers as 16 hex digits.
    static const std::string id = [] {
        std::random_device device;
        return fmt::format("{:08x}{:08x}", device(), device());
    }();
    return id;
}

EventStream::EventStream(Engine& engine, Options options)
    : engine(engine), options(std::move(options)),
      worker(std::make_unique<WorkerThread>(this->options.name + " analytics", engine.SharedMainThread())) {
    // Room for a few records, so that records in steady play never grow the buffers.
    constexpr std::size_t kBatchRoom = 4096;
    pending.reserve(kBatchRoom);
    writing.reserve(kBatchRoom);
    scratch.reserve(kBatchRoom / 4);
    // A delay of 0 lets segments left by an earlier run go out without waiting for a full
    // interval.
    if (!this->options.uploadUrl.empty()) ScheduleUpload(0);
}

EventStream::~EventStream() {
    // The scheduler may be gone already (the engine's services outlive it); the pending call dies
    // with `alive`.
    worker.reset();  // joins before the members the jobs use go
    // Safe only after the join above, since the worker's jobs use the same descriptor.
    CloseCurrent();
}

const fs::path& EventStream::Folder() {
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
    // The dump escapes line breaks inside strings, so the one added here is the only raw one. The
    // worker splits its buffer on that.
    Queue(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

void EventStream::AppendFields(std::string_view service, std::string_view name, std::span<const EventField> parameters) {
    record.Clear();
    record.BeginObject();
    scratch.clear();
    fmt::format_to(std::back_inserter(scratch), "{}-{}", SessionId(), ++IdSequence());
    record.Field("id", scratch);
    scratch.clear();
    WriteNowIso8601(scratch);
    record.Field("time", scratch);
    record.Field("session", SessionId());
    record.Field("service", service);
    record.Field("name", name);
    record.BeginObject("parameters");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Quadratic, but needs no extra storage. For a=1, b=2, a=3 the first a is written with the
        // value found from the back, b follows, and the second a is skipped: {"a":3.0,"b":2.0}.
        const auto sameName = [&](const EventField& other) { return other.name == parameters[i].name; };
        if (std::any_of(parameters.begin(), parameters.begin() + static_cast<std::ptrdiff_t>(i), sameName)) continue;
        const EventField& last = *std::find_if(parameters.rbegin(), parameters.rend(), sameName);
        std::visit([&](const auto& value) { record.Field(last.name, value); }, last.value);
    }
    record.EndObject();
    record.EndObject();
    scratch.assign(record.Line());  // the writer's line stays its own
    scratch.push_back('\n');
    Queue(scratch);
}

void EventStream::Queue(std::string_view line) {
    const fs::path& target = Folder();
    std::lock_guard lock(pendingMutex);
    if (target != pendingFolder) {
        // Lines for the folder before go there as they are; the rest waits for the next flush.
        if (!pending.empty()) {
            // Takes the old lines along with their folder, so they cannot end up in the new one. A
            // flush already queued stays valid: it will find only lines for the new folder.
            worker->Run([this, folder = pendingFolder, lines = std::move(pending)] {
                for (std::size_t from = 0; from < lines.size();) {
                    const std::size_t end = lines.find('\n', from) + 1;
                    AppendLine(folder, std::string_view(lines).substr(from, end - from));
                    from = end;
                }
            });
            // A moved-from string has unspecified content, so it is emptied explicitly before new
            // lines are added.
            pending.clear();
        }
        pendingFolder = target;
    }
    pending.append(line);
    // Three lines arriving before the worker gets its turn share one job, which appends them one
    // by one.
    if (flushQueued) return;
    flushQueued = true;
    worker->Run([this] { WritePending(); });
}

void EventStream::WritePending() {
    {
        std::lock_guard lock(pendingMutex);
        // The lock covers only the swap, so the main thread never waits for the disk here. The
        // flag is reset under the same lock: a line queued later sees it false and queues its own
        // flush, so none is left behind.
        std::swap(pending, writing);
        flushQueued = false;
        if (writingFolder != pendingFolder) writingFolder = pendingFolder;
    }
    for (std::size_t from = 0; from < writing.size();) {
        const std::size_t end = writing.find('\n', from) + 1;
        AppendLine(writingFolder, std::string_view(writing).substr(from, end - from));
        from = end;
    }
    // The next swap hands this buffer to the main thread; lines left in it would be written a
    // second time.
    writing.clear();
}

void EventStream::AppendLine(const fs::path& target, std::string_view line) {
    std::size_t dropped = 0;
    bool written = false;
    if (OpenCurrent(target)) {
        struct stat current {};
        // Rotation comes before the line that would pass the limit. At 262144 bytes, a file of
        // 262000 still takes a line of 144, while one of 145 goes to a new file. A line longer
        // than the limit meets an empty file, which Seal leaves alone, and is written there whole.
        if (fstat(currentFile, &current) == 0 && static_cast<std::size_t>(current.st_size) + line.size() > options.rotateBytes) {
            dropped = Seal(target, options.name, options.keptSegments);
            CloseCurrent();  // sealed or not, the next open finds out
        }
        if (currentFile >= 0 || OpenCurrent(target)) {
            std::size_t done = 0;
            while (done < line.size()) {
                const ssize_t wrote = ::write(currentFile, line.data() + done, line.size() - done);
                // A signal may interrupt the write before any byte went out, so it is tried again.
                // A short write continues from where it stopped.
                if (wrote < 0 && errno == EINTR) continue;
                if (wrote <= 0) break;
                done += static_cast<std::size_t>(wrote);
            }
            written = done == line.size();
        }
    }
    if (!written || dropped) {
        const std::string problem = !written ? "cannot append to " + (target / (options.name + ".jsonl")).string()
                                             : fmt::format("{} old segments of {} dropped unsent", dropped, currentPath.string());
        // The message was built on the worker, so the posted call carries only text and reads none
        // of the worker's members.
        engine.MainThread().Post([problem] { Log::Warning("analytics: {}", problem); }, alive);
    }
}

// The current file, opened again when another one took its path (sealed, removed, another folder).
bool EventStream::OpenCurrent(const fs::path& target) {
    if (currentFolder != target || currentPath.empty()) {
        CloseCurrent();
        currentFolder = target;
        currentPath = target / (options.name + ".jsonl");
    }
    if (currentFile >= 0) {
        // An open descriptor follows its file through a rename or removal, so without this check
        // lines would go on into a sealed segment or a deleted file. Device and inode are compared
        // together because inode numbers are unique only within one file system.
        struct stat byPath {}, open {};
        if (::stat(currentPath.c_str(), &byPath) == 0 && fstat(currentFile, &open) == 0 && byPath.st_dev == open.st_dev &&
            byPath.st_ino == open.st_ino) {
            return true;
        }
        CloseCurrent();
    }
    std::error_code ec;
    fs::create_directories(target, ec);
    // The folder's error code is not looked at, because opening fails as well when the folder is
    // missing. O_APPEND puts each write at the end of the file.
    currentFile = ::open(currentPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    return currentFile >= 0;
}

void EventStream::CloseCurrent() {
    if (currentFile >= 0) ::close(currentFile);
    // Marks the file as closed, so a second call does nothing and cannot close a descriptor number
    // reused elsewhere.
    currentFile = -1;
}

void EventStream::ScheduleUpload(double delay) {
    if (options.uploadUrl.empty()) return;
    // At most one upload call is waiting at a time; a new delay replaces the old one.
    if (scheduledUpload) engine.GetScheduler().Cancel(DelayedCallHandle{scheduledUpload});
    scheduledUpload = engine.GetScheduler().Call(delay, [this] {
        // Cleared first, so that a later ScheduleUpload does not try to cancel a call that has
        // already run.
        scheduledUpload = 0;
        UploadNow();
    }, true, alive).id;
}

void EventStream::UploadNow() {
    // A call during an upload is dropped, not queued; the running upload schedules the next one
    // when its outcome arrives.
    if (options.uploadUrl.empty() || uploading) return;
    uploading = true;
    const fs::path target = Folder();
    worker->Run([this, target] {
        UploadOutcome outcome = UploadOldest(target);
        engine.MainThread().Post([this, outcome] {
            uploading = false;
            // Having nothing to send counts as success, so it also ends a back-off.
            if (!outcome.attempted || outcome.succeeded) {
                backOff = 0;
                ScheduleUpload(outcome.morePending ? 0 : options.uploadInterval);
                return;
            }
            // With the default options, repeated failures wait 2, 4, 8 and so on up to 256
            // seconds, then 300, since 512 is capped.
            backOff = backOff == 0 ? options.firstBackOff : std::min(backOff * 2, options.maximumBackOff);
            Log::Debug("analytics: {} upload failed ({}); next try in {} s", options.name, outcome.error, backOff);
            ScheduleUpload(backOff);
        }, alive);
    });
}

EventStream::UploadOutcome EventStream::UploadOldest(const fs::path& target) {
    UploadOutcome outcome;
    // Sealing first gives the upload a file that gets no more lines, so deleting it later loses no
    // newer record.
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
    // The list was made before the removal, so a size of 1 means that the batch just sent was the
    // last.
    outcome.morePending = segments.size() > 1;
    return outcome;
}

void EventStream::WaitIdle() { worker->WaitIdle(); }
