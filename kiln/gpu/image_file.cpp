/*
 * Reads PNG and JPEG files into 8-bit RGBA pixels and writes RGBA pixels as PNG. ReadImageFile
 * loads the whole file and hands it to DecodeImage, which picks a decoder from the leading bytes.
 * Sizes are checked before pixel memory is allocated, and failures come back as text through an
 * optional error pointer. The JPEG path turns libjpeg's fatal errors into a long jump back to its
 * decoder.
 */
#include "kiln/gpu/image_file.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fmt/format.h>
#include <png.h>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace kiln::gpu {
namespace {

// Files above this size are not images the title or the overlays use.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

// Returns false so that a caller can report and fail in one statement; a null `error` drops the
// text.
bool Fail(std::string* error, std::string text) {
  if (error) {
    *error = std::move(text);
  }
  return false;
}

// The length check comes first because the comparison reads 8 bytes.
bool IsPng(std::span<const uint8_t> bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool IsJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The upper limit also keeps a JPEG row within the fixed buffer used to decode it.
bool SizeAllowed(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

bool DecodePng(std::span<const uint8_t> bytes, const std::string& name, Image* image,
               std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    return Fail(error, fmt::format("{}: not a readable PNG file: {}", name, png.message));
  }
  // Checked before the resize, so a header claiming huge dimensions cannot trigger a huge
  // allocation.
  if (!SizeAllowed(png.width, png.height)) {
    png_image_free(&png);
    return Fail(error, fmt::format("{}: image size {} x {} is out of range (1 to {})", name,
                                   png.width, png.height, kMaxImageSide));
  }
  // Asking for RGBA makes libpng convert whatever the file stores, such as grey or palette pixels,
  // to four bytes per pixel.
  png.format = PNG_FORMAT_RGBA;
  image->width = png.width;
  image->height = png.height;
  image->rgba.resize(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means tightly packed rows, matching the size of the buffer.
  if (!png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr)) {
    std::string message = png.message;
    png_image_free(&png);
    return Fail(error, fmt::format("{}: damaged PNG file: {}", name, message));
  }
  return true;
}

// `manager` must stay the first member: libjpeg hands back a pointer to it, which JpegErrorExit
// casts to the whole struct.
struct JpegErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler not return, so it saves the message and jumps to the setjmp
// in DecodeJpegPixels.
void JpegErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Drops warnings and trace messages, so a file that only causes warnings still decodes.
void JpegSilence(j_common_ptr, int) {}

// Only plain C objects live in this frame, so the long jump of libjpeg's errors skips no
// destructor; `rgba` belongs to the caller.
bool DecodeJpegPixels(std::span<const uint8_t> bytes, uint32_t* width, uint32_t* height,
                      std::vector<uint8_t>* rgba, char* message) {
  jpeg_decompress_struct info;
  JpegErrorManager errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegErrorExit;
  errors.manager.emit_message = JpegSilence;
  // Returns 0 when first set and 1 when JpegErrorExit jumps back. It has to be set before the
  // libjpeg calls below, which may fail.
  if (setjmp(errors.jump)) {
    std::memcpy(message, errors.message, JMSG_LENGTH_MAX);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // libjpeg has no conversion from these colour spaces to RGB, so they are turned away before
  // decompression starts.
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    std::snprintf(message, JMSG_LENGTH_MAX, "CMYK images are not supported");
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The output size is known only once decompression has started. Three components per pixel are
  // required because the row buffer and the copy below assume them.
  if (!SizeAllowed(info.output_width, info.output_height) || info.output_components != 3) {
    std::snprintf(message, JMSG_LENGTH_MAX, "image size %u x %u is out of range (1 to %u)",
                  info.output_width, info.output_height, kMaxImageSide);
    jpeg_destroy_decompress(&info);
    return false;
  }
  *width = info.output_width;
  *height = info.output_height;
  // Filling with 0xFF sets every alpha byte to opaque, as the copy below writes only red, green
  // and blue. Widening to size_t first keeps the product out of 32-bit arithmetic.
  rgba->assign(size_t(*width) * *height * 4, 0xFF);
  std::vector<uint8_t>& out = *rgba;
  uint8_t row[3 * kMaxImageSide];
  while (info.output_scanline < info.output_height) {
    uint8_t* rows[1] = {row};
    // Saved before the read, which advances output_scanline.
    size_t y = info.output_scanline;
    jpeg_read_scanlines(&info, rows, 1);
    uint8_t* target = out.data() + y * *width * 4;
    // Three source bytes spread to four: pixel 1 reads row bytes 3 to 5 and writes target bytes 4
    // to 6, leaving byte 7 at 0xFF.
    for (uint32_t x = 0; x < *width; ++x) {
      target[x * 4 + 0] = row[x * 3 + 0];
      target[x * 4 + 1] = row[x * 3 + 1];
      target[x * 4 + 2] = row[x * 3 + 2];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

// The content decides the format, not the file extension; `name` appears only in messages. An
// image left half filled by a failed decoder is discarded here.
std::optional<Image> DecodeImage(std::span<const uint8_t> bytes, const std::string& name,
                                 std::string* error) {
  Image image;
  if (IsPng(bytes)) {
    if (!DecodePng(bytes, name, &image, error)) {
      return std::nullopt;
    }
    return image;
  }
  if (IsJpeg(bytes)) {
    char message[JMSG_LENGTH_MAX] = {};
    if (!DecodeJpegPixels(bytes, &image.width, &image.height, &image.rgba, message)) {
      Fail(error, fmt::format("{}: damaged JPEG file: {}", name, message));
      return std::nullopt;
    }
    return image;
  }
  Fail(error, fmt::format("{}: neither a PNG nor a JPEG file", name));
  return std::nullopt;
}

std::optional<Image> ReadImageFile(const std::filesystem::path& path, std::string* error) {
  const std::string name = path.string();
  std::error_code ec;
  // The error_code form reports a missing file through `ec` instead of throwing.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    Fail(error, fmt::format("{}: cannot read: {}", name, ec.message()));
    return std::nullopt;
  }
  if (size > kMaxFileBytes) {
    Fail(error, fmt::format("{}: file of {} bytes is too large for an image", name, size));
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream file(path, std::ios::binary);
  // A file that yields fewer bytes than its reported size fails here. An empty file passes and is
  // then rejected by DecodeImage as neither format.
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    Fail(error, fmt::format("{}: cannot read", name));
    return std::nullopt;
  }
  return DecodeImage(bytes, name, error);
}

bool WritePngFile(const std::filesystem::path& path, uint32_t width, uint32_t height,
                  std::span<const uint8_t> rgba, std::string* error) {
  // The pixels must fill the image exactly: 2 x 2 needs 16 bytes.
  if (!SizeAllowed(width, height) || rgba.size() != size_t(width) * height * 4) {
    return Fail(error,
                fmt::format("{}: no image of {} x {} to write", path.string(), width, height));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = width;
  png.height = height;
  png.format = PNG_FORMAT_RGBA;
  // The first 0 declines conversion to 8 bits, which these pixels already have; the second means
  // tightly packed rows.
  if (!png_image_write_to_file(&png, path.string().c_str(), 0, rgba.data(), 0, nullptr)) {
    std::string message = png.message;
    png_image_free(&png);
    return Fail(error, fmt::format("{}: cannot write PNG: {}", path.string(), message));
  }
  return true;
}

}  // namespace kiln::gpu
