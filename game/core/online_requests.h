// The online work the core asks for: the stats session of a game, the final score, the
// earned achievements, and a user's control settings read at sign-in and saved after the
// options. Each request queues one task on the pending list; nothing here waits.
#pragma once

#include <cstdint>

namespace starvane {

// Creates the session for the playing controller; `online` makes it a ranked one.
void QueueGameStartTask(uint8_t online);
void QueueGameEndTask();
// Writes `score` to the leaderboard of the game flow's leaderboard table.
void QueueScoreUploadTask(int64_t score);
// Nothing is queued for bits 0.
void QueueAchievementTask(int32_t controller, uint32_t achievementBits);
void QueueProfileReadTask(int32_t slot);
// Clears the last save failure first.
void QueueMenuTask(int32_t slot);

}  // namespace starvane
