#include "platform/sdk/EventStream.h"

#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"

#include "LocalHttpsServer.h"
#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::istringstream text(FileStore::ReadWholeFile(file).value_or(""));
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// A collector that answers each batch by `policy` and counts the ids of the batches it accepted.
class Collector {
public:
    explicit Collector(LocalHttpsServer& server) {
        server.server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            const int request = ++requests;
            if (fail && fail(request)) {
                res.status = 500;
                return;
            }
            std::istringstream lines(req.body);
            for (std::string line; std::getline(lines, line);) ++accepted[nlohmann::json::parse(line)["id"].get<std::string>()];
            res.status = 200;
        });
    }
    std::map<std::string, int> Accepted() {
        std::lock_guard lock(mutex);
        return accepted;
    }
    std::function<bool(int)> fail;  // set before the first request

private:
    std::mutex mutex;
    int requests = 0;
    std::map<std::string, int> accepted;
};

class EventStreamTest : public ::testing::Test {
protected:
    void SetUp() override { DataFolder::SetOverride(data.Path()); }
    void TearDown() override {
        stream.reset();
        engine.reset();
        DataFolder::ClearOverride();
    }

    void Open(EventStream::Options options) {
        stream.reset();
        engine = std::make_unique<Engine>();
        options.name = "events";
        options.caBundle = server.Certificate();
        stream = std::make_unique<EventStream>(*engine, options);
    }
    EventStream::Options Uploading() {
        EventStream::Options options;
        options.uploadUrl = server.Url("/collect");
        options.uploadInterval = 1;
        options.rotateBytes = 600;  // a few records a segment, so there are several batches
        return options;
    }
    // Real-time frames of the engine; before each, the worker has finished what it was given.
    void RunSeconds(double seconds) {
        const double end = engine->Clock().realTime + seconds;
        while (engine->Clock().realTime < end - 1e-9) {
            stream->WaitIdle();
            engine->Step(0.1f);
        }
        stream->WaitIdle();
    }
    // Appends `count` records and returns their ids as written to disk (before any upload runs).
    std::vector<std::string> Log(int count) {
        for (int i = 0; i < count; ++i) stream->Append("event_analytics", "Event_" + std::to_string(i), {{"index", i}});
        stream->WaitIdle();
        std::vector<std::string> ids;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            for (const nlohmann::json& line : ReadLines(entry.path())) ids.push_back(line["id"]);
        }
        EXPECT_EQ(ids.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "ids are unique";
        return ids;
    }
    fs::path Folder() const { return data.Path() / "analytics"; }

    TempFolder data;
    LocalHttpsServer server;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<EventStream> stream;
};

TEST_F(EventStreamTest, EveryRecordIsOneStampedJsonLineInOrder) {
    Open({});
    stream->Append("event_analytics", "Level_Start_0002", {});
    stream->Append("game_analytics", "Upgrade_Luck", {{"type", "design"}, {"value", 3.0}});
    stream->WaitIdle();
    const auto lines = ReadLines(Folder() / "events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "Level_Start_0002");
    EXPECT_EQ(lines[0]["service"], "event_analytics");
    EXPECT_TRUE(lines[0]["parameters"].is_object());
    EXPECT_EQ(lines[1]["parameters"]["value"], 3.0);
    EXPECT_EQ(lines[0]["session"], EventStream::SessionId());
    EXPECT_NE(lines[0]["id"], lines[1]["id"]);
    EXPECT_EQ(lines[0]["time"].get<std::string>().size(), std::string("2026-01-01T00:00:00.000Z").size());
}

TEST_F(EventStreamTest, RotatesPastTheSizeLimitAndKeepsTheNewestSegments) {
    EventStream::Options options;
    options.rotateBytes = 400;
    options.keptSegments = 3;
    Open(options);
    for (int i = 0; i < 40; ++i) stream->Append("event_analytics", "Event_" + std::to_string(i), {{"index", i}});
    stream->WaitIdle();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Folder())) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 4u) << "three segments and the current file";
    EXPECT_EQ(files.back(), "events.jsonl");
    for (const fs::path& file : files) EXPECT_LE(fs::file_size(Folder() / file), 400u) << file;
    EXPECT_EQ(ReadLines(Folder() / "events.jsonl").back()["name"], "Event_39");
}

TEST_F(EventStreamTest, UploaderLosesNothingAndSendsEachIdOnceWhenHalfTheRequestsFail) {
    Collector collector(server);
    collector.fail = [](int request) { return request % 2 == 1; };
    server.Start();
    Open(Uploading());
    const std::vector<std::string> ids = Log(30);
    for (int round = 0; round < 60 && collector.Accepted().size() < ids.size(); ++round) RunSeconds(1);

    const auto accepted = collector.Accepted();
    EXPECT_EQ(accepted.size(), ids.size());
    for (const std::string& id : ids) {
        ASSERT_TRUE(accepted.contains(id)) << id;
        EXPECT_EQ(accepted.at(id), 1) << id;
    }
    RunSeconds(3);
    EXPECT_EQ(collector.Accepted(), accepted) << "nothing is sent again";
    EXPECT_FALSE(fs::exists(Folder() / "events.00000001.jsonl"));
}

TEST_F(EventStreamTest, FailuresBackOffAndUnsentRecordsSurviveARestart) {
    Collector collector(server);
    std::atomic<bool> down = true;
    collector.fail = [&down](int) { return down.load(); };
    server.Start();
    EventStream::Options options = Uploading();
    options.firstBackOff = 1;
    options.maximumBackOff = 4;
    Open(options);
    const std::vector<std::string> ids = Log(10);
    std::vector<double> backOffs;
    for (int i = 0; i < 50; ++i) {
        RunSeconds(0.1);
        if (backOffs.empty() || backOffs.back() != stream->CurrentBackOff()) backOffs.push_back(stream->CurrentBackOff());
    }
    EXPECT_EQ(backOffs, (std::vector<double>{0, 1, 2, 4})) << "doubling up to the limit";
    EXPECT_TRUE(collector.Accepted().empty());

    // The game quits; the next run finds the records on disk and delivers them.
    stream.reset();
    down = false;
    Open(Uploading());
    RunSeconds(3);
    EXPECT_EQ(collector.Accepted().size(), ids.size());
    EXPECT_EQ(stream->CurrentBackOff(), 0);
}

// The game dies after the server took a batch but before the answer came back: the batch is still
// on disk and goes again with the same ids, so the server can drop the copies and nothing is lost.
TEST_F(EventStreamTest, ABatchCutOffMidUploadIsSentAgainWithTheSameIds) {
    Gate& held = server.NewGate();
    std::atomic<bool> holding = true;
    std::atomic<bool> taken = false;
    std::mutex mutex;
    std::vector<std::string> received;  // every id of every request, copies included
    server.server.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            std::istringstream lines(req.body);
            for (std::string line; std::getline(lines, line);) received.push_back(nlohmann::json::parse(line)["id"]);
        }
        taken = true;
        if (holding) held.Wait();
        res.status = 200;
    });
    server.Start();
    EventStream::Options options = Uploading();
    options.rotateBytes = 1 << 20;  // one batch
    Open(options);
    const std::vector<std::string> ids = Log(5);
    engine->Step(0.1f);  // the upload starts
    while (!taken) std::this_thread::yield();
    stream.reset();  // killed mid-upload
    holding = false;
    held.Open();

    Open(Uploading());
    RunSeconds(2);
    std::lock_guard lock(mutex);
    const std::set<std::string> unique(received.begin(), received.end());
    EXPECT_EQ(unique, std::set<std::string>(ids.begin(), ids.end()));
    EXPECT_EQ(received.size(), 2 * ids.size()) << "the cut-off batch, then the same batch again";
    EXPECT_TRUE(fs::is_empty(Folder()));
}

// The lines of `file` with each record's id and time blanked, which differ between any two records.
std::vector<std::string> LinesWithoutStamps(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream text(FileStore::ReadWholeFile(file).value_or(""));
    for (std::string line; std::getline(text, line);) {
        for (const char* key : {"\"id\":\"", "\"time\":\""}) {
            const std::size_t from = line.find(key) + std::strlen(key);
            line.erase(from, line.find('"', from) - from);
        }
        lines.push_back(line);
    }
    return lines;
}

// Records written from fields come out byte for byte as the same records given as JSON documents:
// escapes, text that is not UTF-8, numbers of every size and a name given twice.
TEST_F(EventStreamTest, FieldRecordsAreWrittenExactlyAsTheSameJsonRecords) {
    Open({});
    using Fields = std::vector<EventField>;
    struct Case {
        std::string name;
        Fields fields;
    };
    const std::string controls = std::string("tab\tline\nnul") + '\0' + "\x1f\x7f";
    const std::string broken = "caf\xc3 \xff\xfe end \xe2\x82";
    const std::string quoted = "say \"hi\" \\ back/slash";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"empty", {}},
        {"ad_impression", {{"ad_platform", "AppLovin"}, {"ad_unit_name", "test-banner-android-01"}, {"value", 0.0005}, {"currency", "USD"}}},
        {"numbers", {{"whole", 3.0}, {"tiny", 1e-5}, {"huge", 1e20}, {"negative", -2.5}, {"third", 1.0 / 3}, {"zero", 0.0}, {"nan", nan}}},
        {"text", {{"controls", controls}, {"broken", broken}, {"quoted", quoted}, {"wide", "\u5173\u5361 \U0001F600"}}},
        {"twice", {{"level", 1.0}, {"kind", "a"}, {"level", 2.0}}},
        {"name \"odd\"\n", {{"key with \"quotes\"", "v"}}},
    };
    for (const Case& c : cases) {
        stream->AppendFields("event_analytics", c.name, c.fields);
        nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
        for (const EventField& field : c.fields) {
            std::visit([&](const auto& value) { parameters[std::string(field.name)] = value; }, field.value);
        }
        stream->Append("event_analytics", c.name, parameters);
    }
    stream->WaitIdle();
    const std::vector<std::string> lines = LinesWithoutStamps(Folder() / "events.jsonl");
    ASSERT_EQ(lines.size(), 2 * std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(lines[2 * i], lines[2 * i + 1]);
    }
}

// The file is kept open between records, but a record always lands in the file at its path: after
// the folder was removed, or the file renamed away, the next record starts a new one there.
TEST_F(EventStreamTest, ARecordAfterTheFileWasRemovedOrMovedStartsANewFile) {
    Open({});
    const EventField fields[] = {{"n", 1.0}};
    stream->AppendFields("event_analytics", "first", fields);
    stream->WaitIdle();
    fs::rename(Folder() / "events.jsonl", data.Path() / "moved.jsonl");
    stream->AppendFields("event_analytics", "second", fields);
    stream->WaitIdle();
    fs::remove_all(Folder());
    stream->AppendFields("event_analytics", "third", fields);
    stream->WaitIdle();
    ASSERT_EQ(ReadLines(data.Path() / "moved.jsonl").size(), 1u);
    const auto lines = ReadLines(Folder() / "events.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "third");
}

// Records from fields, once the stream's buffers have grown, take no heap block on either thread.
TEST_F(EventStreamTest, SteadyFieldRecordsTakeNoHeapBlock) {
    Open({});
    const std::string unit = "test-banner-android-01";
    const EventField fields[] = {{"ad_platform", "AppLovin"}, {"ad_unit_name", unit}, {"value", 0.0005}};
    auto write = [&](int count) {
        for (int i = 0; i < count; ++i) {
            stream->AppendFields("event_analytics", "ad_impression", fields);
            if (i % 3 == 0) stream->WaitIdle();  // some alone, some several to a flush
        }
        stream->WaitIdle();
    };
    write(30);
    const long long before = HeapCounter::Allocations();
    write(30);
    EXPECT_EQ(HeapCounter::Allocations() - before, 0);
    EXPECT_EQ(ReadLines(Folder() / "events.jsonl").size(), 60u);
}

}  // namespace
