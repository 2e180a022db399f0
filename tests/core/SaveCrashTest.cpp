#include "core/DataManager.h"
#include "platform/storage/DataFolder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// A process killed in the middle of saving, at the worst moments and at random ones: each time the
// next start must load the last save that reached the disk, whole, or the one being written.
namespace {

namespace fs = std::filesystem;

// A record whose every saved field says which save it was, so a record mixed from two saves shows.
GameData Numbered(int n) {
    GameData data;
    data.Stage = n;
    data.EnemyLevel = n;
    data.Money = BigAmount(n * 10.0);
    data.Gold = BigAmount(static_cast<double>(n));
    return data;
}

bool IsNumbered(const GameData& data) {
    return DataManager::ToJson(data) == DataManager::ToJson(Numbered(data.Stage));
}

// The calls that change files: creating or truncating, writing, syncing, renaming, removing. A kill
// just before one of them is where a write that is not atomic leaves half a file behind.
bool ChangesFiles(const __ptrace_syscall_info& info) {
    constexpr std::uint64_t kWriting = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;
    switch (static_cast<long>(info.entry.nr)) {
        case SYS_openat: return (info.entry.args[2] & kWriting) != 0;
#ifdef SYS_open
        case SYS_open: return (info.entry.args[1] & kWriting) != 0;
        case SYS_creat:
        case SYS_rename:
        case SYS_unlink:
        case SYS_mkdir:
#endif
        case SYS_write:
        case SYS_pwrite64:
        case SYS_writev:
        case SYS_ftruncate:
        case SYS_fsync:
        case SYS_fdatasync:
        case SYS_renameat:
        case SYS_renameat2:
        case SYS_unlinkat:
        case SYS_mkdirat:
            return true;
        default:
            return false;
    }
}

constexpr int kSavesPerRun = 3;
constexpr int kNoPtrace = 3;  // the child's exit code when it cannot be traced

// One run of a child process that saves the records first, first + 1, ... with the real save code
// and reports each save that returned. Either traced and killed on entering its `killAtCall`-th call
// that changes files (or left to finish when it makes fewer), or killed after `killAfter`.
struct Run {
    int first = 1;
    std::optional<int> killAtCall;
    std::chrono::microseconds killAfter{0};
};

struct RunResult {
    int lastSaved = 0;       // the last save that returned in the child
    int fileChanges = 0;     // calls that change files, seen while traced
    bool killed = false;
    bool untraceable = false;
};

[[noreturn]] void SaveInChild(int first, int reportFd, bool traced) {
    if (traced) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kNoPtrace);
        ::raise(SIGSTOP);  // the parent sets its options first
    }
    for (int n = first; n < first + kSavesPerRun; ++n) {
        if (!DataManager::Save(Numbered(n))) ::_exit(2);
        if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(2);
    }
    ::_exit(0);
}

// Follows the traced child from syscall stop to syscall stop until it is to be killed or exits.
void Trace(pid_t child, const Run& run, RunResult& result) {
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        result.untraceable = WEXITSTATUS(status) == kNoPtrace;
        return;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int signal = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, signal);
        signal = 0;
        if (::waitpid(child, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) return;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);  // not ours: deliver it
            continue;
        }
        __ptrace_syscall_info info{};
        ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info);
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY || !ChangesFiles(info)) continue;
        if (run.killAtCall && result.fileChanges == *run.killAtCall) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            result.killed = true;
            return;
        }
        ++result.fileChanges;
    }
}

RunResult Start(const Run& run) {
    RunResult result;
    result.lastSaved = run.first - 1;
    int report[2];
    if (::pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0) return result;
    const bool traced = run.killAtCall.has_value() || run.killAfter.count() == 0;
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return result;
    }
    if (child == 0) {
        ::close(report[0]);
        SaveInChild(run.first, report[1], traced);
    }
    ::close(report[1]);
    if (traced) {
        Trace(child, run, result);
    } else {
        std::this_thread::sleep_for(run.killAfter);
        int status = 0;
        result.killed = ::waitpid(child, &status, WNOHANG) == 0 && ::kill(child, SIGKILL) == 0;
        ::waitpid(child, &status, 0);
    }
    for (int n = 0; ::read(report[0], &n, sizeof n) == sizeof n;) result.lastSaved = n;
    ::close(report[0]);
    return result;
}

// Both kinds of folder: a scratch folder skips the disk syncs but must be as safe against a kill.
class SaveCrashTest : public ::testing::TestWithParam<DataFolder::Use> {
protected:
    LogCapture log;  // the saves' lines, the children's too, and the leftovers each start removes
    TempFolder folder;
    int onDisk = 1;  // the record the last start loaded

    void SetUp() override {
        DataFolder::SetOverride(folder.Path(), GetParam());
        ASSERT_TRUE(DataManager::Save(Numbered(onDisk)));
    }
    void TearDown() override { DataFolder::ClearOverride(); }

    // The next start after `result`: it loads the last save that returned, or the one that was being
    // written, whole, and leaves nothing of the killed write behind.
    void ExpectTheNextStartLoadsTheLastSave(const RunResult& result) {
        const GameData loaded = DataManager::Load();
        EXPECT_TRUE(IsNumbered(loaded)) << DataManager::ToJson(loaded);
        EXPECT_GE(loaded.Stage, result.lastSaved);
        EXPECT_LE(loaded.Stage, result.lastSaved + (result.killed ? 1 : 0));
        for (const auto& entry : fs::directory_iterator(DataManager::SaveFolder())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "save.json" || name == "save.json.bak") << "left behind: " << name;
        }
        onDisk = loaded.Stage;
    }
};

TEST_P(SaveCrashTest, KilledJustBeforeEveryWriteSyncOrRenameTheNextStartLoadsTheLastSave) {
    // An untouched run counts the calls of three saves that change files; then one run is killed just
    // before each of them.
    const RunResult whole = Start({onDisk + 1, std::nullopt, {}});
    if (whole.untraceable) GTEST_SKIP() << "this system does not let a process trace its child";
    ASSERT_FALSE(whole.killed);
    ASSERT_EQ(whole.lastSaved, onDisk + kSavesPerRun);
    ExpectTheNextStartLoadsTheLastSave(whole);
    // Each save creates, writes, (syncs) and renames a temporary file (and syncs the folder), for the
    // backup as well.
    ASSERT_GE(whole.fileChanges, 4 * kSavesPerRun);

    for (int call = 0; call < whole.fileChanges; ++call) {
        SCOPED_TRACE(testing::Message() << "killed before file change " << call);
        const RunResult killed = Start({onDisk + 1, call, {}});
        ASSERT_TRUE(killed.killed);
        ExpectTheNextStartLoadsTheLastSave(killed);
    }
    RecordProperty("kills", whole.fileChanges);
}

TEST_P(SaveCrashTest, KilledAtRandomMomentsTheNextStartLoadsTheLastSave) {
    // Kills spread over the time three untraced saves take, from before the first to after the last.
    // The quickest of a few saves: one slowed by a busy machine would spread the kills past the runs' end.
    auto oneSave = std::chrono::microseconds::max();
    for (int i = 0; i < 3; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_TRUE(DataManager::Save(Numbered(++onDisk)));
        oneSave = std::min(oneSave, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin));
    }
    std::mt19937 random(20261224);
    std::uniform_int_distribution<long> delay(1, std::max<long>(2, 1.2 * kSavesPerRun * static_cast<double>(oneSave.count())));
    int kills = 0;
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        const RunResult result = Start({onDisk + 1, std::nullopt, std::chrono::microseconds(delay(random))});
        kills += result.killed;
        ExpectTheNextStartLoadsTheLastSave(result);
    }
    // Most runs die mid-way; one that finished first still had to leave its last save.
    EXPECT_GE(kills, 20);
    RecordProperty("kills", kills);
}

INSTANTIATE_TEST_SUITE_P(Folders, SaveCrashTest, ::testing::Values(DataFolder::Use::Player, DataFolder::Use::Scratch),
                         [](const ::testing::TestParamInfo<DataFolder::Use>& info) {
                             return info.param == DataFolder::Use::Player ? std::string("PlayerFolder") : std::string("ScratchFolder");
                         });

}  // namespace
