#include "core/GameManager.h"

#include "core/DataManager.h"

::GameData& GameManager::GameData() {
    if (!gameData) Instance();
    return *gameData;
}

void GameManager::Register() {
    Singleton::Register();
    // Assigned in place: other objects may hold a reference to the current record.
    ::GameData loaded = DataManager::Load();
    if (gameData) {
        *gameData = loaded;
    } else {
        gameData = std::make_unique<::GameData>(loaded);
    }
}
