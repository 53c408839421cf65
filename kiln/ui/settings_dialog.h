// The settings overlay: every flag by category, editable, and a button that saves the
// changed ones to the configuration file.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "kiln/ui/imgui_dialog.h"

namespace kiln::ui {

class SettingsDialog final : public ImGuiDialog {
 public:
  SettingsDialog(ImGuiDrawer* drawer, std::filesystem::path config_file);
  ~SettingsDialog() override;

  void OnDraw(ImGuiIO& io) override;

 private:
  void Apply(const std::string& name, const std::string& text);
  void Save();

  std::filesystem::path config_file_;
  // The text of the flag being edited; other flags show their current value.
  std::string editing_;
  std::map<std::string, std::string, std::less<>> edit_texts_;
  std::string status_;
  bool status_is_error_ = false;
};

}  // namespace kiln::ui
