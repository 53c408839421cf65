/*
 * Lets the player edit a copy of the slot bindings and writes the differences to the store only on
 * Done. The constructor fills both initial_ and chosen_ from the store, the combo boxes change
 * only chosen_, and Apply compares the two. A new profile is the exception: it is saved at once,
 * so Cancel does not take it back. Once closed_ is set, later frames draw nothing.
 */
#include "kiln/online/signin_dialog.h"

#include "kiln/online/gamertag.h"
#include "kiln/ui/imgui_drawer.h"

namespace kiln::online {
namespace {

// Typed letters become capitals; anything a gamertag cannot hold is dropped.
int FilterGamertagChar(ImGuiInputTextCallbackData* data) {
  ImWchar c = data->EventChar;
  if (c >= 'a' && c <= 'z') {
    c = static_cast<ImWchar>(c - 'a' + 'A');
  }
  const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
  data->EventChar = c;
  // ImGui drops the character on a non-zero return and otherwise takes what EventChar now holds:
  // 'b' goes in as 'B', '_' is dropped.
  return allowed ? 0 : 1;
}

}  // namespace

SigninDialog::SigninDialog(ui::ImGuiDrawer* drawer, OnlineStore* store, CloseCallback on_close)
    : ImGuiDialog(drawer), store_(store), on_close_(std::move(on_close)) {
  profiles_ = store_->Profiles();
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    std::optional<Profile> profile = store_->SlotProfile(slot);
    // XUID 0 marks an empty slot in both arrays, as it does for BindSlot.
    initial_[slot] = chosen_[slot] = profile ? profile->xuid : 0;
  }
  Attach();
}

SigninDialog::~SigninDialog() {
  Detach();
}

void SigninDialog::OnDraw(ImGuiIO& io) {
  if (closed_) {
    return;
  }
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.4f, 0.0f), ImGuiCond_Appearing);
  if (!ImGui::Begin("Sign in", nullptr,
                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
    // ImGui needs an End for every Begin, even one that returned false.
    ImGui::End();
    return;
  }
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    DrawSlot(slot);
  }
  ImGui::Separator();
  DrawNewProfile();
  ImGui::Separator();
  if (ImGui::Button("Done")) {
    Close(Apply());
  }
  ImGui::SameLine();
  if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
    Close(false);
  }
  ImGui::End();
}

void SigninDialog::DrawSlot(uint32_t slot) {
  const auto name_of = [this](uint64_t xuid) -> std::string {
    for (const Profile& profile : profiles_) {
      if (profile.xuid == xuid) {
        return profile.gamertag;
      }
    }
    return "Nobody";
  };
  ImGui::PushID(static_cast<int>(slot));
  const std::string label = "Controller " + std::to_string(slot + 1);
  if (ImGui::BeginCombo(label.c_str(), name_of(chosen_[slot]).c_str())) {
    if (ImGui::Selectable("Nobody", chosen_[slot] == 0)) {
      chosen_[slot] = 0;
    }
    for (const Profile& profile : profiles_) {
      if (ImGui::Selectable(profile.gamertag.c_str(), chosen_[slot] == profile.xuid)) {
        // A profile plays on one controller at a time.
        for (uint64_t& other : chosen_) {
          if (other == profile.xuid) {
            other = 0;
          }
        }
        chosen_[slot] = profile.xuid;
      }
    }
    ImGui::EndCombo();
  }
  ImGui::PopID();
}

void SigninDialog::DrawNewProfile() {
  ImGui::InputText("Gamertag", new_gamertag_.data(), new_gamertag_.size(),
                   ImGuiInputTextFlags_CallbackCharFilter, &FilterGamertagChar);
  ImGui::SameLine();
  if (ImGui::Button("New profile")) {
    const std::string gamertag = new_gamertag_.data();
    // The character filter cannot stop an empty name, so the whole name is checked before it
    // reaches the store.
    if (!IsValidGamertag(gamertag)) {
      error_ = "A gamertag is 1 to 15 of A-Z, 0-9 and space.";
    } else if (!store_->CreateProfile(gamertag)) {
      error_ = "The profile could not be saved.";
    } else {
      error_.clear();
      new_gamertag_.fill(0);
      // Read again so the combo boxes offer the new profile; it is on no slot until the player
      // picks it.
      profiles_ = store_->Profiles();
    }
  }
  if (!error_.empty()) {
    ImGui::TextColored(imgui_drawer()->overlay_style().locked_color, "%s", error_.c_str());
  }
}

bool SigninDialog::Apply() {
  bool changed = false;
  // Slots that lose their profile first, so a profile can move to another slot.
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    // Moving A from slot 0 to slot 1 makes initial_ {A, 0} and chosen_ {0, A}: this pass signs
    // both slots out, the next binds A to slot 1. Untouched slots are not written.
    if (chosen_[slot] != initial_[slot] && store_->BindSlot(slot, 0)) {
      changed = true;
    }
  }
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    if (chosen_[slot] != initial_[slot] && chosen_[slot] != 0) {
      store_->BindSlot(slot, chosen_[slot]);
    }
  }
  return changed;
}

void SigninDialog::Close(bool changed) {
  closed_ = true;
  on_close_(changed);
}

}  // namespace kiln::online
