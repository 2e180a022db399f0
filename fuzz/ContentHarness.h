#pragma once
#include "FuzzSupport.h"

#include "app/GameContent.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/storage/DataFolder.h"
#include "services/GameScene.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace Fuzz {

// The real game scene over a copy of the content in which one file is the fuzzer's: every other entry
// of the content folder is linked in, and `folder` is the harness's own, holding `file` and links to
// the `kept` files of the real folder. Each input is written over `file` and the game scene is loaded
// afresh on it, as at the start of every stage, with every trap slot bought, and played for a while.
class ContentHarness {
public:
    ContentHarness(std::string_view folder, std::string_view file, std::initializer_list<std::string_view> kept) {
        namespace fs = std::filesystem;
        const fs::path real = ResolveContentFolder();
        const fs::path content = Scratch() / "content";
        fs::create_directories(content / folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
            if (entry.path().filename() != folder) fs::create_directory_symlink(entry.path(), content / entry.path().filename());
        }
        for (std::string_view name : kept) fs::create_symlink(real / folder / name, content / folder / name);
        target = content / folder / file;
        WriteFile(target, "{}");

        ::setenv("BLOBTRAPS_SAVE_PASSPHRASE", "fuzz-content-key", 1);
        DataFolder::SetOverride(Scratch() / "player");
        GameData record;
        record.TrapLevel = 99;
        record.SpeedLevel = 8;
        record.EnemyLevel = 12;
        DataManager::Save(record);
        SilenceLog();

        engine = std::make_unique<Engine>(EngineSettings{content, 7});
        RegisterGameContent(*engine, false);
    }

    void Play(std::string_view fileContent) {
        WriteFile(target, fileContent);
        engine->Content().ClearCache();
        engine->LoadScene(static_cast<int>(GameScene::Game));
        // The scene is built at the end of the first frame; then a second of play.
        engine->Run(61, 1.0f / 60.0f);
    }

private:
    std::filesystem::path target;
    std::unique_ptr<Engine> engine;
};

}  // namespace Fuzz
