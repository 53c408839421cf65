#include "bench/game_effects/bench_setup.h"

#include <fstream>
#include <iterator>

namespace starvane {

std::vector<uint8_t> ReadBenchTitleImage() {
  std::ifstream file(STARVANE_TITLE_IMAGE, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

console::gfx::Device* BenchDevice() {
  static console::gfx::Device* const device = [] {
    const console::gfx::PresentParameters parameters{
        .back_buffer_width = 1280,
        .back_buffer_height = 720,
        .back_buffer_format = console::gfx::kFormatArgb8};
    console::gfx::Device* created = nullptr;
    console::gfx::CreateDevice(0, 1, nullptr, 0, &parameters, &created);
    return created;
  }();
  return device;
}

}  // namespace starvane
