/*
 * Fetches the achievement list anew for each frame in which the window is open and draws a count,
 * then one row per entry. Count and rows come from the same fetched list, so they agree within a
 * frame. Icons go through the icon cache, which loads them when their rows are first drawn.
 */
#include "kiln/ui/achievements_overlay_dialog.h"

#include <ctime>

#include <fmt/chrono.h>

#include "kiln/system/achievement_manager.h"
#include "kiln/ui/imgui_drawer.h"

namespace kiln::ui {
namespace {

constexpr float kIconSize = 48.0f;

}  // namespace

AchievementsOverlayDialog::AchievementsOverlayDialog(ImGuiDrawer* drawer,
                                                     ImmediateDrawer* immediate_drawer,
                                                     system::AchievementManager* achievements)
    : ImGuiDialog(drawer), achievements_(achievements), icons_(immediate_drawer) {
  Attach();
}

AchievementsOverlayDialog::~AchievementsOverlayDialog() {
  Detach();
}

void AchievementsOverlayDialog::OnDraw(ImGuiIO& io) {
  const ImVec2 size(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.7f);
  // Pivot (0.5, 0.5) centres the window; the Appearing condition lets the user move and resize it
  // afterwards.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
  if (!ImGui::Begin("Achievements", nullptr, ImGuiWindowFlags_NoSavedSettings)) {
    // ImGui needs End even when Begin returns false for a collapsed or fully clipped window.
    ImGui::End();
    return;
  }
  const OverlayStyle& style = imgui_drawer()->overlay_style();
  std::vector<system::AchievementInfo> list = achievements_->List();
  size_t unlocked = 0;
  for (const auto& achievement : list) {
    unlocked += achievement.unlocked ? 1 : 0;
  }
  if (list.empty()) {
    ImGui::TextDisabled("No achievements.");
  } else {
    ImGui::Text("%zu of %zu unlocked", unlocked, list.size());
  }
  for (const system::AchievementInfo& achievement : list) {
    ImGui::Separator();
    // Each row gets its own ID scope, so equal widget labels in different rows do not clash.
    ImGui::PushID(static_cast<int>(achievement.id));
    if (ImmediateTexture* icon = icons_.Get(achievement.icon_path)) {
      // White multiplies the icon's colours by one and leaves them unchanged.
      const ImVec4 tint = achievement.unlocked ? ImVec4(1, 1, 1, 1) : style.locked_color;
      ImGui::Image(static_cast<ImTextureID>(icon), ImVec2(kIconSize, kIconSize), ImVec2(0, 0),
                   ImVec2(1, 1), tint);
    } else {
      // An empty box of the icon's size keeps the text column aligned.
      ImGui::Dummy(ImVec2(kIconSize, kIconSize));
    }
    ImGui::SameLine();
    ImGui::BeginGroup();
    ImGui::TextUnformatted(achievement.name.c_str());
    ImGui::TextWrapped("%s", achievement.description.c_str());
    if (achievement.unlocked) {
      // With a stored time of zero only the word is shown, not a date in 1970.
      std::string when =
          achievement.unlock_time_unix == 0
              ? std::string("Unlocked")
              : fmt::format("Unlocked {:%Y-%m-%d %H:%M}",
                            fmt::localtime(static_cast<std::time_t>(achievement.unlock_time_unix)));
      ImGui::TextColored(style.unlocked_color, "%s", when.c_str());
    } else {
      ImGui::TextColored(style.locked_color, "Locked");
    }
    ImGui::EndGroup();
    ImGui::PopID();
  }
  ImGui::End();
}

}  // namespace kiln::ui
