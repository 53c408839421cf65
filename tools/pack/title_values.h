// The authored title data (data/title/*.toml) as one flat list of named values, each
// with the file and line it came from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace starvane::pack {

struct TitleValue {
  using Data = std::variant<double, int64_t, std::string, std::vector<double>, std::vector<int64_t>,
                            std::vector<std::string>>;
  Data data;
  bool is_float_array = false;  // an array written with any float is a float array
  std::string where;            // "file:line"
};

struct ImageSettings {
  uint32_t title_id = 0;
  uint32_t image_base = 0;
  uint32_t image_size = 0;
  uint32_t entry_point = 0;
};

struct TitleValues {
  ImageSettings image;
  std::map<std::string, TitleValue> values;  // by dotted role name
};

// Reads every .toml file of the folder (in name order). The [image] table gives the
// image settings; every other key becomes a value named by its dotted path. A name
// defined twice, a value that is not finite or not representable, and an array that
// mixes kinds are errors naming the file and line.
bool ReadTitleValues(const std::filesystem::path& folder, TitleValues* out, std::string* error);

}  // namespace starvane::pack
