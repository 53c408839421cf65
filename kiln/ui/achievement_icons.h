// Achievement icons as overlay textures, read from their image files on first use (on the
// drawing thread). A file that cannot be read is logged once and shows no icon.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "kiln/ui/immediate_drawer.h"

namespace kiln::ui {

class AchievementIcons {
 public:
  explicit AchievementIcons(ImmediateDrawer* drawer) : drawer_(drawer) {}

  // Null for an empty path, an unreadable file, or without a drawer.
  ImmediateTexture* Get(const std::string& icon_path);

 private:
  ImmediateDrawer* drawer_;
  std::map<std::string, std::unique_ptr<ImmediateTexture>> textures_;
};

}  // namespace kiln::ui
