// The game-flow record every subsystem shares: the game state, the running game's mode,
// controllers, score, lives and bombs, the best scores, achievement bits and timers.
#pragma once

#include <cstdint>

namespace starvane {

enum class GameState : uint32_t {
  FrontEnd = 0,
  Starting = 1,
  Playing = 2,
  Paused = 3,
  GameOver = 4,
};

enum class EndReason : uint32_t {
  Abandoned = 0,   // quit from the pause menu, or the playing user signed out
  OutOfLives = 1,  // leads to the score upload, the achievement write and the results
};

struct GameFlowState {
  float frontEndTimer = 0.0f;  // advanced by the menus; reset when a game runs out of lives
  float gameOverTimer = 0.0f;  // game-over delay; 0 or less: not running
  int64_t score = 0;
  int64_t bestScoreA = 0;
  int64_t bestScoreB = 0;
  int32_t lives = 0;
  int32_t bombs = 0;
  uint32_t achievementBits = 0;
  EndReason endReason = EndReason::Abandoned;
  int32_t claimedController = 0;  // claimed in the front end, -1 none
  uint32_t previousMenuButtons = 0;
  int32_t playingController = 0;
  uint8_t gameMode = 0;  // 0 first mode, anything else the second mode
  uint8_t systemUiShown = 0;
  GameState gameState = GameState::FrontEnd;
  uint32_t leaderboardTable = 0;  // 0 or 1, set by the mode select
  float respawnTimer = 0.0f;
  int32_t deathPauseState = 0;
  uint32_t attractCounter = 0;           // 0..299
  uint8_t attractOff = 0;                // non-zero: no attract mode behind the front end
  uint8_t achievementListRequested = 0;  // the results screen asks for the earned icons

  bool InGame() const { return gameState == GameState::Playing || gameState == GameState::Paused; }
};

GameFlowState& GetGameFlowState();

}  // namespace starvane
