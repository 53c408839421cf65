// Builds the game data folder from the authored data: starvane_pack --data DIR --out DIR
// [--wav DIR] (every wave also as DIR/<bank>/<wave>.wav, to listen to).
// starvane_pack --dump FILE prints a sound-bank file as bank source.
#include <cstdio>
#include <string>
#include <system_error>

#include "tools/pack/pack_step.h"

namespace {

constexpr starvane::pack::PackStep kSteps[] = {
    {"title image", &starvane::pack::PackTitleImage},
    {"textures", &starvane::pack::PackTextures},
    {"wave banks", &starvane::pack::PackWaveBanks},
    {"sound banks", &starvane::pack::PackSoundBanks},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--dump") {
    return starvane::pack::DumpBankMain(argc, argv);
  }
  starvane::pack::PackContext context;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--data") {
      context.data_dir = argv[i + 1];
    } else if (flag == "--out") {
      context.out_dir = argv[i + 1];
    } else if (flag == "--wav") {
      context.wav_dir = argv[i + 1];
    } else {
      std::fprintf(stderr, "starvane_pack: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (context.data_dir.empty() || context.out_dir.empty()) {
    std::fprintf(stderr, "usage: starvane_pack --data DIR --out DIR [--wav DIR]\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(context.out_dir, ec);
  if (ec) {
    std::fprintf(stderr, "starvane_pack: cannot create %s: %s\n", context.out_dir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  for (const auto& step : kSteps) {
    std::string error;
    if (!step.run(context, &error)) {
      std::fprintf(stderr, "starvane_pack: %s: %s\n", step.name, error.c_str());
      return 1;
    }
  }
  return 0;
}
