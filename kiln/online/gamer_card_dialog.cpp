/*
 * Draws a player card from values read once: the constructor copies the gamertag and ratings out
 * of the store, and OnDraw uses only those copies. A score written while the card is open
 * therefore does not show on it.
 */
#include "kiln/online/gamer_card_dialog.h"

#include "kiln/ui/imgui_drawer.h"

namespace kiln::online {

GamerCardDialog::GamerCardDialog(ui::ImGuiDrawer* drawer, OnlineStore* store, uint64_t xuid,
                                 std::function<void()> on_close)
    : ImGuiDialog(drawer), on_close_(std::move(on_close)) {
  if (std::optional<Profile> profile = store->FindProfile(xuid)) {
    gamertag_ = profile->gamertag;
  }
  for (uint32_t view = 0; view < kGamerCardViewCount; ++view) {
    best_[view] = store->Rating(view, xuid);
  }
  Attach();
}

GamerCardDialog::~GamerCardDialog() {
  Detach();
}

void GamerCardDialog::OnDraw(ImGuiIO& io) {
  // Once closed, further frames draw nothing and cannot call on_close_ again.
  if (closed_) {
    return;
  }
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.3f, 0.0f), ImGuiCond_Appearing);
  if (ImGui::Begin("Player", nullptr,
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
    ImGui::TextUnformatted(gamertag_.empty() ? "Unknown player" : gamertag_.c_str());
    ImGui::Separator();
    for (uint32_t view = 0; view < kGamerCardViewCount; ++view) {
      if (best_[view]) {
        ImGui::Text("Best score, leaderboard %u: %lld", view + 1,
                    static_cast<long long>(*best_[view]));
      } else {
        ImGui::Text("Best score, leaderboard %u: none", view + 1);
      }
    }
    ImGui::Separator();
    if (ImGui::Button("Back") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
      // Set before the callback, so the dialog already counts as closed while it runs.
      closed_ = true;
      on_close_();
    }
  }
  // ImGui wants End after every Begin, even one that returned false.
  ImGui::End();
}

}  // namespace kiln::online
