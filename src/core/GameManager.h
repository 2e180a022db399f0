#pragma once
#include "core/GameData.h"
#include "core/Singleton.h"

#include <memory>

class GameController;
class EnemyManager;

// Owns the current save record for the life of the process and is where the game scene's session
// controller and enemy spawner register, so every other object can reach them.
class GameManager : public Singleton<GameManager> {
public:
    // The current record. Creates the manager (which loads the save) on first use.
    static ::GameData& GameData();
    static GameState State() { return state; }
    static void SetState(GameState value) { state = value; }

    ::GameController* GameController() const { return gameController.Get(); }
    void SetGameController(Ref<::GameController> controller) { gameController = std::move(controller); }
    ::EnemyManager* EnemyManager() const { return enemyManager.Get(); }
    void SetEnemyManager(Ref<::EnemyManager> manager) { enemyManager = std::move(manager); }

protected:
    // Loads the save even for a duplicate that is destroying itself: it then replaces the record
    // with the one last written to disk.
    void Register() override;

private:
    static inline std::unique_ptr<::GameData> gameData;
    static inline GameState state = GameState::Home;
    Ref<::GameController> gameController;
    Ref<::EnemyManager> enemyManager;
};
