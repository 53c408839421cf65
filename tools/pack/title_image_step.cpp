// default.xex: the title image, holding every value of data/title.
#include <fstream>

#include <fmt/format.h>

#include "kiln/xex/xex_builder.h"
#include "tools/pack/pack_step.h"
#include "tools/pack/title_values.h"

namespace starvane::pack {
namespace {

// Picks the builder call at compile time for the kind the variant holds, so the image entry keeps
// the kind the reader gave the value. The builder's own result is passed back, and false stops the
// whole step.
bool AddValue(kiln::xex::ImageBuilder& builder, const std::string& name, const TitleValue& value) {
  return std::visit(
      [&](const auto& data) {
        using T = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<T, double>) {
          return builder.AddF32(name, static_cast<float>(data));
        } else if constexpr (std::is_same_v<T, int64_t>) {
          // The reader admits integers from INT32_MIN to 0xFFFFFFFF, and the casts keep the low 32
          // bits: 4294967295 is stored as -1, and -2 stays -2.
          return builder.AddS32(name, static_cast<int32_t>(static_cast<uint32_t>(data)));
        } else if constexpr (std::is_same_v<T, std::string>) {
          return builder.AddString(name, data);
        } else if constexpr (std::is_same_v<T, std::vector<double>>) {
          return builder.AddF32Array(name, std::vector<float>(data.begin(), data.end()));
        } else if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
          std::vector<int32_t> ints;
          for (int64_t v : data) {
            ints.push_back(static_cast<int32_t>(static_cast<uint32_t>(v)));
          }
          return builder.AddS32Array(name, std::move(ints));
        } else {
          // What remains is the list of texts; a kind newly added to TitleValue::Data would land
          // here too.
          return builder.AddStringArray(name, data);
        }
      },
      value.data);
}

}  // namespace

// Reading, adding and building all finish before the output is opened, so a failure in them leaves
// an earlier default.xex as it was.
bool PackTitleImage(const PackContext& context, std::string* error) {
  TitleValues values;
  if (!ReadTitleValues(context.data_dir / "title", &values, error)) {
    return false;
  }
  const ImageSettings& image = values.image;
  kiln::xex::ImageBuilder builder(image.title_id, image.image_base, image.image_size,
                                  image.entry_point);
  // The map iterates in name order, so the builder gets the entries in the same order whichever
  // file defined them.
  for (const auto& [name, value] : values.values) {
    if (!AddValue(builder, name, value)) {
      *error = fmt::format("{}: '{}' cannot be stored", value.where, name);
      return false;
    }
  }
  std::vector<uint8_t> bytes = builder.Build();
  if (bytes.empty()) {
    *error = fmt::format("the title data does not fit in the image size 0x{:X}", image.image_size);
    return false;
  }
  std::filesystem::path path = context.out_dir / "default.xex";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open sets the fail state and makes the write do nothing, so this test reports that as
  // well.
  if (!out) {
    *error = fmt::format("cannot write {}", path.string());
    return false;
  }
  return true;
}

}  // namespace starvane::pack
