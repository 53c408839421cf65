/*
 * Queues unlocked achievements from other threads and draws them one at a time. Show only appends
 * under the queue lock; OnDraw retires the current toast when its time is up, takes the next from
 * the queue and adds the frame's time step. The toast on screen needs no lock because only the
 * drawing code touches it.
 */
#include "kiln/ui/achievement_toast_dialog.h"

#include "kiln/ui/imgui_drawer.h"

namespace kiln::ui {
namespace {

constexpr float kIconSize = 40.0f;
constexpr float kMargin = 16.0f;

}  // namespace

AchievementToastDialog::AchievementToastDialog(ImGuiDrawer* drawer,
                                               ImmediateDrawer* immediate_drawer)
    : ImGuiDialog(drawer), icons_(immediate_drawer) {
  Attach();
}

AchievementToastDialog::~AchievementToastDialog() {
  Detach();
}

void AchievementToastDialog::Show(const system::AchievementEvent& event) {
  std::lock_guard lock(queue_mutex_);
  queue_.push_back(event.achievement);
}

void AchievementToastDialog::OnDraw(ImGuiIO& io) {
  // Expiry comes before the refill, so a waiting toast replaces the old one in the same frame.
  if (current_ && shown_seconds_ >= kToastSeconds) {
    current_.reset();
  }
  if (!current_) {
    std::lock_guard lock(queue_mutex_);
    if (queue_.empty()) {
      return;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
    shown_seconds_ = 0.0f;
  }
  shown_seconds_ += io.DeltaTime;

  // The pivot (1, 0) puts the window's top-right corner at this point: on a display 1280 wide, x =
  // 1264 and y = 16.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - kMargin, kMargin), ImGuiCond_Always,
                          ImVec2(1.0f, 0.0f));
  ImGui::SetNextWindowBgAlpha(0.85f);
  constexpr ImGuiWindowFlags kFlags =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
      ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
  if (ImGui::Begin("Achievement unlocked", nullptr, kFlags)) {
    if (ImmediateTexture* icon = icons_.Get(current_->icon_path)) {
      ImGui::Image(static_cast<ImTextureID>(icon), ImVec2(kIconSize, kIconSize));
      ImGui::SameLine();
    }
    ImGui::BeginGroup();
    ImGui::TextColored(imgui_drawer()->overlay_style().unlocked_color, "Achievement unlocked");
    ImGui::TextUnformatted(current_->name.c_str());
    ImGui::EndGroup();
  }
  ImGui::End();
}

}  // namespace kiln::ui
