// One product of the game data folder, built from the authored data.
#pragma once

#include <filesystem>
#include <string>

namespace starvane::pack {

struct PackContext {
  std::filesystem::path data_dir;  // the authored data (data/)
  std::filesystem::path out_dir;   // the game data folder being built
  std::filesystem::path wav_dir{};  // when set, every wave is also written here as WAV
};

// Each step returns false with a message naming the file and the fault.
using PackStepFunction = bool (*)(const PackContext& context, std::string* error);

struct PackStep {
  const char* name;
  PackStepFunction run;
};

bool PackTitleImage(const PackContext& context, std::string* error);
bool PackTextures(const PackContext& context, std::string* error);
bool PackWaveBanks(const PackContext& context, std::string* error);
bool PackSoundBanks(const PackContext& context, std::string* error);

// starvane_pack --dump FILE [--data DIR]: prints a sound-bank file as bank source.
int DumpBankMain(int argc, char** argv);

}  // namespace starvane::pack
