/*
 * Builds a fresh copy of the game data for a test in one pass: copy the tree, pack the reference
 * wave bank into it, then compile the reference bank over the copied primary one. The copy comes
 * first because both later steps write into it. They report through one shared error string, and a
 * failure ends the pass with a failed test and an empty path.
 */
#include "tests/sound_banks/playback_game_data.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tools/pack/pack_step.h"
#include "tools/pack/sound_bank_step.h"

namespace starvane::sound::test {
namespace {

const std::filesystem::path kReference =
    std::filesystem::path(STARVANE_SOURCE_DIR) / "tests/sound_banks/reference/playback";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

std::filesystem::path MakePlaybackGameData(const std::string& name, std::string_view wave_bank) {
  const std::filesystem::path folder = std::filesystem::path(STARVANE_TEST_OUTPUT_DIR) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder.parent_path());
  std::filesystem::copy(STARVANE_GAMEDATA_DIR, folder, std::filesystem::copy_options::recursive);

  std::string error;
  if (!pack::PackWaveBanks({kReference, folder}, &error)) {
    ADD_FAILURE() << error;
    return {};
  }
  std::string source = ReadText(kReference / "sound/playback.bank");
  // The search resumes behind the text just inserted, so a replacement that contains the old name,
  // as the default one does, is not found again and the loop ends.
  for (size_t at = source.find(kPlaybackWaveBank); at != std::string::npos;
       at = source.find(kPlaybackWaveBank, at + wave_bank.size())) {
    source.replace(at, kPlaybackWaveBank.size(), wave_bank);
  }
  const std::filesystem::path source_copy = folder / "playback.bank";
  std::ofstream(source_copy, std::ios::binary) << source;
  pack::SoundBankTitle title;
  if (!pack::ReadSoundBankTitle(std::filesystem::path(STARVANE_DATA_DIR) / "title", &title,
                                &error) ||
      !pack::CompileBankFile(source_copy, folder / "audio/primary.sbk", title, &error)) {
    ADD_FAILURE() << error;
    return {};
  }
  return folder;
}

}  // namespace starvane::sound::test
