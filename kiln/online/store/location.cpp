/*
 * Resolves the folder first, then follows the store's own name one link at a time. Going by hand
 * lets a name, or a link's target, that does not exist yet still give the path where the file
 * would be made.
 */
#include "kiln/online/store/location.h"

#include <fmt/format.h>

namespace kiln::online::store {
namespace {

constexpr int kMaxLinks = 40;  // as many as the kernel follows

}  // namespace

std::string StoreLocation::Describe() const {
  return linked ? fmt::format("{} (reached through the link {})", real.string(), named.string())
                : real.string();
}

std::optional<StoreLocation> LocateStore(const std::filesystem::path& folder,
                                         const std::string& file_name, std::string* error) {
  std::error_code ec;
  StoreLocation location{folder / file_name, std::filesystem::canonical(folder, ec) / file_name};
  // Has an error code of its own, since a missing file reported in `ec` would fail the whole
  // search.
  const auto is_link = [&location] {
    std::error_code missing;  // a store not made yet is no link
    return std::filesystem::is_symlink(std::filesystem::symlink_status(location.real, missing));
  };
  // 40 links are followed; a 41st ends the search, as does a loop of links.
  for (int links = 0; !ec && is_link(); ++links) {
    if (links == kMaxLinks) {
      *error = fmt::format("{}: more than {} symbolic links in a row", location.named.string(),
                           kMaxLinks);
      return std::nullopt;
    }
    location.linked = true;
    const std::filesystem::path target = std::filesystem::read_symlink(location.real, ec);
    // A relative target counts from the link's own folder: /a/online.db to ../b/x.db gives
    // /a/../b/x.db.
    const std::filesystem::path next =
        target.is_absolute() ? target : location.real.parent_path() / target;
    // The last name stays unresolved, so the next round sees whether it is a link too.
    location.real = std::filesystem::weakly_canonical(next.parent_path(), ec) / next.filename();
  }
  if (ec) {
    *error = fmt::format("{}: {}", location.real.string(), ec.message());
    return std::nullopt;
  }
  return location;
}

}  // namespace kiln::online::store
