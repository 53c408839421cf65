// The system's sign-in screen: each of the four slots is bound to a profile of the online
// store, to a newly made one, or to nobody. Done applies the choice; Cancel keeps the
// slots as they were.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "kiln/online/gamertag.h"
#include "kiln/online/online_store.h"
#include "kiln/ui/imgui_dialog.h"

namespace kiln::online {

class SigninDialog final : public ui::ImGuiDialog {
 public:
  // Called once, on the drawing thread, when the player leaves the screen; `changed` says
  // whether a slot now has another profile. The dialog must not be destroyed inside it.
  using CloseCallback = std::function<void(bool changed)>;

  SigninDialog(ui::ImGuiDrawer* drawer, OnlineStore* store, CloseCallback on_close);
  ~SigninDialog() override;

  void OnDraw(ImGuiIO& io) override;

 private:
  void DrawSlot(uint32_t slot);
  void DrawNewProfile();
  // Binds the slots whose profile changed; true when one did.
  bool Apply();
  void Close(bool changed);

  OnlineStore* store_;
  CloseCallback on_close_;
  std::vector<Profile> profiles_;
  std::array<uint64_t, kSlotCount> initial_{};
  std::array<uint64_t, kSlotCount> chosen_{};
  std::array<char, kMaxGamertagLength + 1> new_gamertag_{};
  std::string error_;
  bool closed_ = false;
};

}  // namespace kiln::online
