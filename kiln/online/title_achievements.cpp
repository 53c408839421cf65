/*
 * Builds the achievement list from three parallel text arrays in the title image, then marks in it
 * what slot 0's profile has unlocked. An achievement's id is its index in the arrays, and unlocks
 * are matched by that id, so the list has to be read before they are applied. Nothing is kept
 * between the two calls; the caller owns the list.
 */
#include "kiln/online/title_achievements.h"

#include "kiln/logging/logging.h"

namespace kiln::online {

std::vector<system::AchievementInfo> ReadTitleAchievements(
    const xex::ImageView& image, const std::filesystem::path& game_data_root) {
  const std::optional<xex::Record> names = image.Find("online.achievement_names");
  const std::optional<xex::Record> descriptions = image.Find("online.achievement_descriptions");
  const std::optional<xex::Record> icons = image.Find("online.achievement_icons");
  // With all three absent the title simply has no achievements and nothing is logged; one or two
  // of them fall through to the error below.
  if (!names && !descriptions && !icons) {
    return {};
  }
  // The loop below indexes all three arrays by the count of names, so unequal counts would read
  // past the shorter ones.
  const bool usable = names && descriptions && icons &&
                      names->type == xex::RecordType::kStringArray &&
                      descriptions->type == xex::RecordType::kStringArray &&
                      icons->type == xex::RecordType::kStringArray &&
                      names->count == descriptions->count && names->count == icons->count;
  if (!usable) {
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("online"),
                   "The title image's achievement table is unusable: online.achievement_names, "
                   "online.achievement_descriptions and online.achievement_icons must be text "
                   "arrays of one length");
    return {};
  }
  std::vector<system::AchievementInfo> achievements;
  for (uint32_t id = 0; id < names->count; ++id) {
    system::AchievementInfo info;
    info.id = id;
    info.name = image.StringElement(*names, id);
    info.description = image.StringElement(*descriptions, id);
    info.icon_path = (game_data_root / std::string(image.StringElement(*icons, id))).string();
    achievements.push_back(std::move(info));
  }
  return achievements;
}

void ApplySlot0Unlocks(OnlineStore& store, std::vector<system::AchievementInfo>* achievements) {
  const std::optional<Profile> profile = store.SlotProfile(0);
  if (!profile) {
    return;
  }
  for (const AchievementUnlock& unlock : store.Achievements(profile->xuid)) {
    // An unlock with an id the list lacks changes nothing. Marks are set here but not cleared, so
    // a list marked for another profile has to be read anew first.
    for (system::AchievementInfo& info : *achievements) {
      if (info.id == unlock.id) {
        info.unlocked = true;
        info.unlock_time_unix = unlock.unlocked_at;
      }
    }
  }
}

}  // namespace kiln::online
