/*
 * Decodes an image file on the host, makes a one-level 2-D texture of its size and uploads the
 * pixels. The result pointer is cleared before the file is read and set only at the end, so a
 * failed load leaves it null.
 */
#include "console/gfx/texture_loader.h"

#include "console/gfx/objects.h"
#include "kiln/gpu/image_file.h"
#include "kiln/logging/logging.h"

namespace console::gfx {

int32_t CreateTextureFromFile(Device* device, const char* path, Texture** texture) {
  if (device == nullptr || path == nullptr || texture == nullptr) {
    KILN_LOG_ERROR(detail::GfxLog(), "CreateTextureFromFile: device, path and result needed");
    return kErrorInvalidCall;
  }
  *texture = nullptr;
  std::string error;
  std::optional<kiln::gpu::Image> image =
      kiln::gpu::ReadImageFile(std::filesystem::u8path(path), &error);
  if (!image) {
    KILN_LOG_ERROR(detail::GfxLog(), "Texture not loaded: {}", error);
    return kErrorNotAvailable;
  }
  Texture* created =
      CreateTexture(device, image->width, image->height, 1, 1, 0, kFormatArgb8, 0, kTextureType2D);
  // Reached for a readable image too, for example one wider than the 8192 that CreateTexture
  // allows.
  if (created == nullptr) {
    return kErrorNotAvailable;
  }
  if (kiln::gpu::Device* backend = created->backend()) {
    backend->UpdateTexture(created->backend_id(), image->rgba);
  }
  *texture = created;
  return kResultOk;
}

}  // namespace console::gfx
