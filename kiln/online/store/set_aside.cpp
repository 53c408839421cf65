#include "kiln/online/store/set_aside.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <system_error>

#include "kiln/online/store/location.h"

namespace kiln::online::store {
namespace {

constexpr size_t kCheckSuffixLength = 6;  // mkdtemp's XXXXXX

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
  return text.data();
}

bool IsLeftoverCheck(const std::string& name, const std::string& prefix) {
  return name.size() == prefix.size() + kCheckSuffixLength && name.starts_with(prefix) &&
         std::all_of(name.begin() + static_cast<ptrdiff_t>(prefix.size()), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

std::optional<std::vector<std::string>> SetAside(const std::filesystem::path& path,
                                                 std::string* error) {
  std::error_code ec;
  const auto taken = [&ec](const std::string& base) {
    return std::any_of(
        kStoreFileSuffixes.begin(), kStoreFileSuffixes.end(), [&](const char* suffix) {
          return std::filesystem::exists(std::filesystem::symlink_status(base + suffix, ec));
        });
  };
  std::string aside = path.string() + ".damaged-" + UtcStamp();
  for (int n = 2; taken(aside); ++n) {
    aside = path.string() + ".damaged-" + UtcStamp() + "-" + std::to_string(n);
  }
  std::vector<std::pair<std::string, std::string>> moved;
  for (const char* suffix : kStoreFileSuffixes) {
    const std::string from = path.string() + suffix;
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) {
      continue;
    }
    std::filesystem::rename(from, aside + suffix, ec);
    if (ec) {
      *error = from + ": " + ec.message();
      for (auto back = moved.rbegin(); back != moved.rend(); ++back) {
        std::filesystem::rename(back->second, back->first, ec);
        if (ec) {
          *error += fmt::format("; {} stays at {} ({})", back->first, back->second, ec.message());
        }
      }
      return std::nullopt;
    }
    moved.emplace_back(from, aside + suffix);
  }
  std::vector<std::string> names;
  for (const auto& [from, to] : moved) {
    names.push_back(to);
  }
  return names;
}

std::vector<std::string> RemoveLeftoverChecks(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + ".check-";
  std::error_code ec;
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
    if (IsLeftoverCheck(entry.path().filename().string(), prefix) &&
        entry.symlink_status(ec).type() == std::filesystem::file_type::directory) {
      found.push_back(entry.path());
    }
  }
  std::vector<std::string> removed;
  for (const std::filesystem::path& folder : found) {
    std::filesystem::remove_all(folder, ec);
    if (!ec) {
      removed.push_back(folder.string());
    }
  }
  return removed;
}

}  // namespace kiln::online::store
