/*
 * Maps an icon path to a texture, decoding and uploading the image on the first request and
 * answering later ones from the map.
 */
#include "kiln/ui/achievement_icons.h"

#include "kiln/gpu/image_file.h"
#include "kiln/logging/logging.h"
#include "kiln/ui/immediate_drawer.h"

namespace kiln::ui {

ImmediateTexture* AchievementIcons::Get(const std::string& icon_path) {
  if (icon_path.empty() || drawer_ == nullptr) {
    return nullptr;
  }
  auto it = textures_.find(icon_path);
  if (it == textures_.end()) {
    std::unique_ptr<ImmediateTexture> texture;
    std::string error;
    if (std::optional<gpu::Image> image = gpu::ReadImageFile(icon_path, &error)) {
      texture = drawer_->CreateTexture(image->width, image->height, ImmediateTextureFilter::kLinear,
                                       image->rgba.data());
    } else {
      KILN_LOG_WARN(KILN_LOG_CATEGORY("ui"), "Achievement icon not shown: {}", error);
    }
    // A failed read is stored as a null texture, so the next call finds the entry and neither
    // rereads the file nor logs again.
    it = textures_.emplace(icon_path, std::move(texture)).first;
  }
  return it->second.get();
}

}  // namespace kiln::ui
