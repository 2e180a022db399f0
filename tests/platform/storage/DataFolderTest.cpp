/*
 * Checks how the data folder is chosen, with an override first, then BLOBTRAPS_DATA_DIR, then
 * SDL's pref path, and which write durability goes with that choice. The override and the
 * environment are process-wide state, so the fixture's scoped guards set both variables before a
 * test and put the old values back, and TearDown drops the override. The tests set these inputs
 * first and only then ask DataFolder::Path() or WriteDurability(), since the answer follows what
 * is set at that moment.
 */
#include "platform/storage/DataFolder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Sets an environment variable (nullopt unsets it) and restores the old value afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name(name) {
        // The old value is copied into a string before Set runs, because the pointer from getenv
        // may go stale at the next setenv. A variable that did not exist leaves previous as
        // nullopt, so the destructor unsets it again.
        if (const char* old = std::getenv(name)) previous = old;
        Set(value);
    }
    ~ScopedEnvironment() { Set(previous); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Const because it changes the process environment and not this object: previous keeps the
    // value from before construction, however often a test calls Set.
    void Set(const std::optional<std::string>& value) const {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

private:
    // Kept as a bare pointer, so the caller's string must outlive the guard; the fixture passes
    // literals.
    const char* name;
    std::optional<std::string> previous;
};

class DataFolderTest : public ::testing::Test {
protected:
    void TearDown() override { DataFolder::ClearOverride(); }

    // Must stay above xdg, whose initialiser calls temp.Path(). Members are destroyed in reverse
    // order, so both variables are restored before the folder object goes away.
    TempFolder temp;
    ScopedEnvironment dataDir{"BLOBTRAPS_DATA_DIR", std::nullopt};
    // SDL builds the pref path under XDG_DATA_HOME, so the player's real folder stays out of it.
    ScopedEnvironment xdg{"XDG_DATA_HOME", (temp.Path() / "xdg").string()};
};

TEST_F(DataFolderTest, ResolvesOverrideThenEnvironmentThenPrefPath) {
    enum class Variable { Unset, Empty, Set };
    enum class Source { Override, Environment, PrefPath };
    struct Case {
        const char* name;
        bool withOverride;
        Variable environment;
        Source expected;
    };
    const Case cases[] = {
        {"override beats environment", true, Variable::Set, Source::Override},
        {"override alone", true, Variable::Unset, Source::Override},
        {"environment beats pref path", false, Variable::Set, Source::Environment},
        {"empty environment counts as unset", false, Variable::Empty, Source::PrefPath},
        {"nothing set", false, Variable::Unset, Source::PrefPath},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nested and fresh per case, so the test also shows the folder is created.
        const auto base = temp.Path() / std::to_string(index++);
        const auto overrideFolder = base / "override" / "nested";
        const auto environmentFolder = base / "env" / "nested";
        if (c.withOverride) DataFolder::SetOverride(overrideFolder);
        // An engaged optional holding an empty string sets the variable to empty, while nullopt
        // removes it; the two reach DataFolder as different states and must resolve alike.
        dataDir.Set(c.environment == Variable::Set     ? std::optional(environmentFolder.string())
                    : c.environment == Variable::Empty ? std::optional(std::string())
                                                       : std::nullopt);

        const std::filesystem::path expected = c.expected == Source::Override      ? overrideFolder
                                               : c.expected == Source::Environment ? environmentFolder
                                                                                   : temp.Path() / "xdg" / "Quorrin" / "BlobTraps";
        const std::filesystem::path resolved = DataFolder::Path();
        // SDL's pref path ends in a separator, and path comparison treats "a/b/" and "a/b" as
        // different, so the last two cases also pin that Path() returns it without one.
        EXPECT_EQ(resolved, expected);
        EXPECT_TRUE(std::filesystem::is_directory(resolved));
        // The override outlives the loop pass. Left in place, the one from "override alone" would
        // also win in the next case, which expects the environment.
        DataFolder::ClearOverride();
    }
}

TEST_F(DataFolderTest, ClearingTheOverrideFallsBackToTheEnvironment) {
    dataDir.Set((temp.Path() / "env").string());
    DataFolder::SetOverride(temp.Path() / "override");
    ASSERT_EQ(DataFolder::Path(), temp.Path() / "override");

    DataFolder::ClearOverride();
    EXPECT_EQ(DataFolder::Path(), temp.Path() / "env");

    DataFolder::SetOverride(temp.Path() / "override");
    DataFolder::SetOverride("");
    EXPECT_EQ(DataFolder::Path(), temp.Path() / "env");
}

TEST_F(DataFolderTest, RelativeOverrideIsPinnedToTheWorkingDirectoryAtStartUp) {
    const auto original = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    // The working directory is temp only during this call and is changed back before Path() is
    // asked. Resolving the override lazily would give the original directory plus "relative" and
    // fail.
    DataFolder::SetOverride("relative");
    std::filesystem::current_path(original);

    EXPECT_EQ(DataFolder::Path(), temp.Path() / "relative");
}

TEST_F(DataFolderTest, OnlyAScratchOverrideSkipsTheDiskSyncsAndItEndsWithTheOverride) {
    using Durability = FileStore::Durability;
    EXPECT_EQ(DataFolder::WriteDurability(), Durability::PowerLoss) << "the player's folder";
    DataFolder::SetOverride(temp.Path() / "scratch", DataFolder::Use::Scratch);
    EXPECT_EQ(DataFolder::WriteDurability(), Durability::ProcessKill);
    // Replaces the scratch override without clearing it first, so the scratch use has to be taken
    // anew from this call and must not linger from the previous one.
    DataFolder::SetOverride(temp.Path() / "player");
    EXPECT_EQ(DataFolder::WriteDurability(), Durability::PowerLoss) << "a plain override is a player's folder";
    DataFolder::SetOverride(temp.Path() / "scratch", DataFolder::Use::Scratch);
    DataFolder::ClearOverride();
    EXPECT_EQ(DataFolder::WriteDurability(), Durability::PowerLoss) << "cleared back to the player's folder";
    DataFolder::SetOverride(temp.Path() / "scratch", DataFolder::Use::Scratch);
    DataFolder::SetOverride("");
    EXPECT_EQ(DataFolder::WriteDurability(), Durability::PowerLoss) << "an empty override clears it too";
}

}  // namespace
