/*
 * Checks the length, then each byte, so lowercase letters and the bytes of non-ASCII characters
 * are turned down.
 */
#include "kiln/online/gamertag.h"

namespace kiln::online {

bool IsValidGamertag(std::string_view gamertag) {
  if (gamertag.empty() || gamertag.size() > kMaxGamertagLength) {
    return false;
  }
  for (char c : gamertag) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
    if (!allowed) {
      return false;
    }
  }
  return true;
}

}  // namespace kiln::online
