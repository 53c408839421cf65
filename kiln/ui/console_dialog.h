// The console overlay: the captured log, newest at the bottom, each line in the colour of
// its level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kiln/ui/imgui_dialog.h"

namespace kiln::ui {

struct ConsoleLine {
  int32_t level = 2;  // spdlog level
  std::string logger;
  std::string message;
};

// Where the console reads the log from; the program's capture sink stands behind it.
class ConsoleLogSource {
 public:
  virtual ~ConsoleLogSource() = default;
  // Messages captured so far, growing with every message.
  virtual uint64_t total() const = 0;
  // The kept messages, oldest first.
  virtual std::vector<ConsoleLine> Snapshot() const = 0;
};

class ConsoleDialog final : public ImGuiDialog {
 public:
  ConsoleDialog(ImGuiDrawer* drawer, std::shared_ptr<const ConsoleLogSource> source);
  ~ConsoleDialog() override;

  void OnDraw(ImGuiIO& io) override;

 private:
  std::shared_ptr<const ConsoleLogSource> source_;
  std::vector<ConsoleLine> lines_;
  uint64_t seen_total_ = 0;
  bool scroll_to_bottom_ = true;
};

}  // namespace kiln::ui
