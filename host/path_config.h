// The data roots and the configuration file of the application.
#pragma once

#include <filesystem>

namespace kiln {

struct PathConfig {
  std::filesystem::path game_data_root;
  std::filesystem::path user_data_root;
  std::filesystem::path update_data_root;
  std::filesystem::path cache_root;
  std::filesystem::path metadata_root;
  std::filesystem::path config_file;
};

}  // namespace kiln
