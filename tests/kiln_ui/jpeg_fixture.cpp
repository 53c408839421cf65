/*
 * Encodes a single-colour JPEG with libjpeg by filling one row of RGB bytes and writing it again
 * for each scanline.
 */
#include "tests/kiln_ui/jpeg_fixture.h"

#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace kiln::testing {

void WriteSolidJpeg(const std::filesystem::path& path, uint32_t width, uint32_t height, uint8_t red,
                    uint8_t green, uint8_t blue) {
  FILE* file = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error handler has to be in place before the compressor is created, as creating it can
  // already report errors.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first, and the quality
  // afterwards so that it is not overwritten.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(width) * 3);
  for (uint32_t x = 0; x < width; ++x) {
    row[x * 3] = red;
    row[x * 3 + 1] = green;
    row[x * 3 + 2] = blue;
  }
  // The library advances next_scanline with each row written, which ends the loop.
  while (info.next_scanline < height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

}  // namespace kiln::testing
