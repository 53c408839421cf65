// Writes small JPEG files for tests (the runtime itself only reads them).
#pragma once

#include <cstdint>
#include <filesystem>

namespace kiln::testing {

// A width x height image of one colour.
void WriteSolidJpeg(const std::filesystem::path& path, uint32_t width, uint32_t height, uint8_t red,
                    uint8_t green, uint8_t blue);

}  // namespace kiln::testing
