// The title's achievements as its image describes them (names, descriptions and icon
// files, in id order), with the unlock state of the player signed in on slot 0.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "kiln/online/online_store.h"
#include "kiln/system/achievement_manager.h"
#include "kiln/xex/xex_image.h"

namespace kiln::online {

// Reads the image's achievement table (the text arrays "online.achievement_names",
// "online.achievement_descriptions" and "online.achievement_icons", one entry per id; icon
// paths relative to the game data folder). An image without the table has no
// achievements; arrays of different lengths are an error (logged), read as none.
std::vector<system::AchievementInfo> ReadTitleAchievements(
    const xex::ImageView& image, const std::filesystem::path& game_data_root);

// Marks those the store holds as unlocked for slot 0's profile.
void ApplySlot0Unlocks(OnlineStore& store, std::vector<system::AchievementInfo>* achievements);

}  // namespace kiln::online
