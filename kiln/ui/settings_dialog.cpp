/*
 * Draws the settings window anew each frame from the current flag list and sends edits back to the
 * flags. Apply changes the running value and Save writes the configuration file; both report
 * through the same status line. Typed text lives in edit_texts_ between frames, and editing_ names
 * the field whose text must not be refreshed.
 */
#include "kiln/ui/settings_dialog.h"

#include <optional>

#include <imgui_stdlib.h>

#include "kiln/cvar/cvar.h"
#include "kiln/logging/logging.h"

namespace kiln::ui {
namespace {

const ImVec4 kErrorColor(1.0f, 0.45f, 0.4f, 1.0f);

}  // namespace

SettingsDialog::SettingsDialog(ImGuiDrawer* drawer, std::filesystem::path config_file)
    : ImGuiDialog(drawer), config_file_(std::move(config_file)) {
  Attach();
}

SettingsDialog::~SettingsDialog() {
  // Done here and not left to the base destructor, which runs after the members OnDraw uses are
  // gone.
  Detach();
}

void SettingsDialog::Apply(const std::string& name, const std::string& text) {
  std::string error;
  if (cvar::SetFlagText(name, text, cvar::ValueSource::kRuntime, &error)) {
    status_ = "Changed " + name + " (not saved yet)";
    status_is_error_ = false;
  } else {
    status_ = error;
    status_is_error_ = true;
  }
}

void SettingsDialog::Save() {
  std::string error;
  if (cvar::SaveConfig(config_file_, &error)) {
    status_ = "Saved to " + config_file_.string();
    status_is_error_ = false;
    KILN_LOG_INFO(KILN_LOG_CATEGORY("ui"), "Settings saved to {}", config_file_.string());
  } else {
    status_ = error;
    status_is_error_ = true;
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("ui"), "Settings not saved: {}", error);
  }
}

void SettingsDialog::OnDraw(ImGuiIO&) {
  ImGui::SetNextWindowPos(ImVec2(40.0f, 40.0f), ImGuiCond_Appearing);
  ImGui::SetNextWindowSize(ImVec2(640.0f, 480.0f), ImGuiCond_Appearing);
  // Begin returns false when the window is collapsed or fully clipped, and ImGui still requires
  // the matching End.
  if (!ImGui::Begin("Settings", nullptr, ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::End();
    return;
  }
  if (ImGui::Button("Save")) {
    Save();
  }
  ImGui::SameLine();
  if (status_is_error_) {
    // Passed as an argument, so a percent sign in the message is not read as a format.
    ImGui::TextColored(kErrorColor, "%s", status_.c_str());
  } else {
    ImGui::TextUnformatted(status_.c_str());
  }
  ImGui::Separator();

  ImGui::BeginChild("flags");
  // The list comes sorted by category: one header per run.
  std::optional<std::string> category;
  bool category_open = false;
  for (const cvar::FlagInfo& flag : cvar::ListFlags()) {
    // The empty optional differs even from an empty category, so the first flag always gets a
    // header.
    if (flag.category != category) {
      category = flag.category;
      category_open = ImGui::CollapsingHeader(category->empty() ? "Other" : category->c_str(),
                                              ImGuiTreeNodeFlags_DefaultOpen);
    }
    if (!category_open) {
      continue;
    }
    // Keeps the widget ids of one flag apart from another's. The skip above comes before the push,
    // so pushes and pops stay balanced.
    ImGui::PushID(flag.name.c_str());
    if (flag.type == cvar::kTypeBoolean) {
      bool value = flag.value == "true";
      if (ImGui::Checkbox(flag.name.c_str(), &value)) {
        Apply(flag.name, value ? "true" : "false");
      }
    } else {
      std::string& text = edit_texts_[flag.name];
      // An idle field follows the flag's current value; refreshing the active one would overwrite
      // what is being typed.
      if (editing_ != flag.name) {
        text = flag.value;
      }
      ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.5f);
      ImGui::InputText(flag.name.c_str(), &text);
      if (ImGui::IsItemActive()) {
        editing_ = flag.name;
      } else if (editing_ == flag.name) {
        editing_.clear();
      }
      // Applied when the field is left, so typing "1280" does not set 1, 12 and 128 on the way.
      // The text is still the typed one in this frame; from the next, the field shows the flag's
      // value again, so refused input disappears.
      if (ImGui::IsItemDeactivatedAfterEdit()) {
        Apply(flag.name, text);
      }
    }
    // Asks about the last item drawn, so it must come before the restart label, which would
    // otherwise become that item.
    if (ImGui::IsItemHovered() && !flag.help.empty()) {
      ImGui::SetTooltip("%s", flag.help.c_str());
    }
    if (flag.lifecycle == cvar::kLifecycleStartup) {
      ImGui::SameLine();
      ImGui::TextDisabled("(restart)");
    }
    ImGui::PopID();
  }
  // Needed whatever BeginChild returned, which is why its result is not tested.
  ImGui::EndChild();
  ImGui::End();
}

}  // namespace kiln::ui
