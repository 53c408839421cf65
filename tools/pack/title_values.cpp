/*
 * Turns a folder of TOML files into one map of dotted names to values, plus the image settings.
 * ReadTitleValues sorts the files and passes them to a single Reader, whose ReadFile sends the
 * top-level image table to ReadImage and the rest to Flatten. Flatten recurses through tables and
 * hands leaves to Scalar or Array, and both paths end in Store, which rejects duplicates across
 * all files. The first failure writes the error text and stops the read, so the output may then be
 * partly filled.
 */
#include "tools/pack/title_values.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <fmt/format.h>
#include <toml++/toml.h>

namespace starvane::pack {
namespace {

constexpr std::string_view kImageTable = "image";

class Reader {
 public:
  Reader(TitleValues* out, std::string* error) : out_(out), error_(error) {}

  bool ReadFile(const std::filesystem::path& path) {
    // Set before parsing, because Fail puts this name in front of the message, even for a syntax
    // error.
    file_ = path.filename().string();
    toml::table root;
    try {
      root = toml::parse_file(path.string());
    } catch (const toml::parse_error& e) {
      return Fail(e.source().begin.line, std::string(e.description()));
    }
    for (auto&& [key, node] : root) {
      // The name is special at the top level alone; a nested key called image is flattened like
      // other keys.
      if (key.str() == kImageTable) {
        if (!ReadImage(node)) {
          return false;
        }
      } else if (!Flatten(std::string(key.str()), node)) {
        return false;
      }
    }
    return true;
  }

 private:
  // Returns false so that callers can report and leave in one statement.
  bool Fail(uint32_t line, const std::string& what) {
    *error_ = fmt::format("{}:{}: {}", file_, line, what);
    return false;
  }

  bool ReadImage(const toml::node& node) {
    const toml::table* table = node.as_table();
    if (!table) {
      return Fail(node.source().begin.line, "[image] must be a table");
    }
    struct Field {
      const char* key;
      uint32_t* target;
    } fields[] = {{"title_id", &out_->image.title_id},
                  {"image_base", &out_->image.image_base},
                  {"image_size", &out_->image.image_size},
                  {"entry_point", &out_->image.entry_point}};
    for (const Field& field : fields) {
      std::optional<int64_t> value = (*table)[field.key].value<int64_t>();
      // A missing key gives no value and fails here too. Zero is refused, which lets
      // ReadTitleValues take an image_size of 0 as a sign that no image table was read.
      if (!value || *value <= 0 || *value > 0xFFFFFFFFll) {
        return Fail(table->source().begin.line,
                    fmt::format("[image] needs {} as a positive 32-bit integer", field.key));
      }
      *field.target = static_cast<uint32_t>(*value);
    }
    return true;
  }

  bool Store(const std::string& name, const toml::node& node, TitleValue value) {
    value.where = fmt::format("{}:{}", file_, node.source().begin.line);
    // emplace leaves an existing entry alone, so on a duplicate the iterator points to the first
    // definition and the message can give both places.
    auto [it, inserted] = out_->values.emplace(name, value);
    if (!inserted) {
      return Fail(node.source().begin.line,
                  fmt::format("'{}' is already defined at {}", name, it->second.where));
    }
    return true;
  }

  // Uses exact retrieval, so 1 stays an integer and 1.0 a float. A bool becomes the integer 1 or
  // 0.
  bool Scalar(const std::string& name, const toml::node& node, TitleValue::Data* data) {
    uint32_t line = node.source().begin.line;
    if (auto f = node.value_exact<double>()) {
      // The limit lies just under the largest float, about 3.4028e38, so narrowing the value to
      // float later cannot overflow to infinity.
      if (!std::isfinite(*f) || std::fabs(*f) > 3.4e38) {
        return Fail(line, fmt::format("'{}' is not a finite 32-bit float", name));
      }
      *data = *f;
    } else if (auto i = node.value_exact<int64_t>()) {
      // The range joins signed and unsigned 32-bit: -2147483648 and 4294967295 both pass, while
      // 4294967296 fails.
      if (*i < INT32_MIN || *i > 0xFFFFFFFFll) {
        return Fail(line, fmt::format("'{}' does not fit in 32 bits", name));
      }
      *data = *i;
    } else if (auto b = node.value_exact<bool>()) {
      *data = int64_t{*b ? 1 : 0};
    } else if (auto s = node.value_exact<std::string>()) {
      *data = *s;
    } else {
      return Fail(line, fmt::format("'{}' has a kind of value the title cannot hold", name));
    }
    return true;
  }

  bool Array(const std::string& name, const toml::array& array) {
    uint32_t line = array.source().begin.line;
    // An array "a" of two tables that each hold x is stored as a.0.x, a.1.x and a.count = 2.
    if (!array.empty() && array.is_array_of_tables()) {
      // Records of one kind: name.<index>.<key>, with name.count.
      for (size_t i = 0; i < array.size(); ++i) {
        if (!Flatten(fmt::format("{}.{}", name, i), *array.get(i))) {
          return false;
        }
      }
      TitleValue count;
      count.data = static_cast<int64_t>(array.size());
      return Store(name + ".count", array, std::move(count));
    }
    TitleValue value;
    // Each number goes into floats, and single integers go into ints as well. For [1, 2.5] ints
    // ends as {1} and floats as {1, 2.5}, so one late float needs no second pass and the order is
    // kept.
    std::vector<double> floats;
    std::vector<int64_t> ints;
    std::vector<std::string> texts;
    bool any_float = false;
    size_t inner_size = 0;
    for (size_t i = 0; i < array.size(); ++i) {
      const toml::node& element = *array.get(i);
      // [[0, 1], [2, 3]] is stored as 0, 1, 2, 3. The row length is not kept, so a reader of the
      // value has to know it.
      if (const toml::array* inner = element.as_array()) {
        // Tables of points or colours: rows of equal length, stored flat.
        if (i == 0) {
          inner_size = inner->size();
        }
        // inner_size is still 0 when the first row was empty or when single values came before
        // this row, so both cases are refused here.
        if (inner->size() != inner_size || inner_size == 0 || !texts.empty()) {
          return Fail(line, fmt::format("'{}' must hold rows of equal length", name));
        }
        for (const toml::node& cell : *inner) {
          TitleValue::Data data;
          if (!Scalar(name, cell, &data) || std::holds_alternative<std::string>(data)) {
            // Replaces the message Scalar may have left, since a cell that is itself an array or a
            // table also ends here.
            return Fail(line, fmt::format("'{}' rows must hold numbers", name));
          }
          floats.push_back(std::holds_alternative<double>(data)
                               ? std::get<double>(data)
                               : static_cast<double>(std::get<int64_t>(data)));
        }
        // Rows are stored as floats even when all their cells are integers.
        any_float = true;
        continue;
      }
      TitleValue::Data data;
      if (!Scalar(name, element, &data)) {
        return false;
      }
      // Catches a single value after rows; the opposite order is caught by the row length test
      // above.
      if (inner_size != 0) {
        return Fail(line, fmt::format("'{}' mixes rows and single values", name));
      }
      if (auto* text = std::get_if<std::string>(&data)) {
        texts.push_back(*text);
      } else if (auto* f = std::get_if<double>(&data)) {
        any_float = true;
        floats.push_back(*f);
      } else {
        ints.push_back(std::get<int64_t>(data));
        floats.push_back(static_cast<double>(std::get<int64_t>(data)));
      }
    }
    // Testing floats covers integers too, because they were added to both lists.
    if (!texts.empty() && !floats.empty()) {
      return Fail(line, fmt::format("'{}' mixes texts and numbers", name));
    }
    if (!texts.empty()) {
      value.data = std::move(texts);
    } else if (any_float) {
      value.data = std::move(floats);
      value.is_float_array = true;
    } else {
      // An empty array also ends here and is stored as an empty integer list.
      value.data = std::move(ints);
    }
    return Store(name, array, std::move(value));
  }

  // Joins keys with dots on the way down, so c = 5 under [a.b] becomes "a.b.c". An empty table
  // adds no value and is not an error.
  bool Flatten(const std::string& name, const toml::node& node) {
    if (const toml::table* table = node.as_table()) {
      for (auto&& [key, child] : *table) {
        if (!Flatten(name + "." + std::string(key.str()), child)) {
          return false;
        }
      }
      return true;
    }
    if (const toml::array* array = node.as_array()) {
      return Array(name, *array);
    }
    TitleValue value;
    if (!Scalar(name, node, &value.data)) {
      return false;
    }
    return Store(name, node, std::move(value));
  }

  TitleValues* out_;
  std::string* error_;
  std::string file_;
};

}  // namespace

bool ReadTitleValues(const std::filesystem::path& folder, TitleValues* out, std::string* error) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // A folder that cannot be opened gives an empty loop and sets ec, which is tested after it.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".toml") {
      files.push_back(entry.path());
    }
  }
  if (ec) {
    *error = fmt::format("{}: {}", folder.string(), ec.message());
    return false;
  }
  // Directory order is unspecified; sorting fixes which of two duplicate definitions counts as the
  // first.
  std::sort(files.begin(), files.end());
  Reader reader(out, error);
  for (const auto& file : files) {
    if (!reader.ReadFile(file)) {
      return false;
    }
  }
  // Can be tested only after the last file, since the image table may stand in any of them.
  if (out->image.image_size == 0) {
    *error = fmt::format("{}: no [image] table with the image settings", folder.string());
    return false;
  }
  return true;
}

}  // namespace starvane::pack
