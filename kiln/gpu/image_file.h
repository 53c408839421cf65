// Image files of the runtime and the texture loader: PNG and JPEG in, PNG out. Pixels are
// 8-bit red, green, blue, alpha, top row first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kiln::gpu {

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
};

// Either sides' limit: bigger images are refused rather than allocated.
constexpr uint32_t kMaxImageSide = 8192;

// Reads a PNG or JPEG file (told apart by their signatures, not by the name). On failure
// `error` names the file and what is wrong with it.
std::optional<Image> ReadImageFile(const std::filesystem::path& path, std::string* error);

// The same from bytes in memory; `name` stands for the file in error texts.
std::optional<Image> DecodeImage(std::span<const uint8_t> bytes, const std::string& name,
                                 std::string* error);

bool WritePngFile(const std::filesystem::path& path, uint32_t width, uint32_t height,
                  std::span<const uint8_t> rgba, std::string* error);

}  // namespace kiln::gpu
