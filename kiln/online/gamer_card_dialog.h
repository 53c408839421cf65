// The system's player card: a player's gamertag and best score on each leaderboard view,
// as the online store keeps them, with a button to close it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kiln/online/online_store.h"
#include "kiln/ui/imgui_dialog.h"

namespace kiln::online {

inline constexpr uint32_t kGamerCardViewCount = 2;

class GamerCardDialog final : public ui::ImGuiDialog {
 public:
  // `on_close` is called once, on the drawing thread; the dialog must not be destroyed
  // inside it.
  GamerCardDialog(ui::ImGuiDrawer* drawer, OnlineStore* store, uint64_t xuid,
                  std::function<void()> on_close);
  ~GamerCardDialog() override;

  void OnDraw(ImGuiIO& io) override;

 private:
  std::string gamertag_;  // empty for a player the store does not know
  std::array<std::optional<int64_t>, kGamerCardViewCount> best_{};
  std::function<void()> on_close_;
  bool closed_ = false;
};

}  // namespace kiln::online
