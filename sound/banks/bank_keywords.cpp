/*
 * Checks that the keywords can tell a bank file's parts apart, and returns the first fault found
 * as text.
 */
#include "sound/banks/bank_keywords.h"

#include <set>

#include <fmt/format.h>

namespace starvane::sound {

std::string CheckSoundBankKeywords(const SoundBankKeywords& k) {
  if (k.root_tag.size() != 4) {
    return fmt::format("the root tag '{}' is not four characters", k.root_tag);
  }
  if (k.header == k.data) {
    return fmt::format("the header and data chunk names are both '{}'", k.header);
  }
  // Pointers into k, so no text is copied; k outlives the vector.
  std::vector<const std::string*> keywords = {&k.nodes, &k.cues, &k.cue, &k.data_tree, &k.bank};
  for (const std::string& s : k.sub_chunks) {
    keywords.push_back(&s);
  }
  for (const std::string& s : k.kinds) {
    keywords.push_back(&s);
  }
  std::set<std::string> seen = {k.header, k.data};
  for (const std::string* keyword : keywords) {
    // Tested before the insertion below, which would also fail for these two names, already in the
    // set, but with a vaguer message.
    if (*keyword == k.header || *keyword == k.data) {
      return fmt::format("the keyword '{}' equals the header or data chunk name, which hold data",
                         *keyword);
    }
    if (!seen.insert(*keyword).second) {
      return fmt::format("the keyword '{}' names two things", *keyword);
    }
    if (keyword->empty()) {
      return "a keyword is empty";
    }
  }
  return {};
}

}  // namespace starvane::sound
