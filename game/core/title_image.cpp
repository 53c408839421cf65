/*
 * Holds the one TitleData over the mapped image; a second LoadTitleData would replace it and leave
 * references from GetTitleData dangling.
 */
#include "game/core/title_image.h"

#include <memory>

#include "console/kernel/guest_thread.h"
#include "kiln/xex/xex_image.h"
#include "translation/image_layout.h"

namespace starvane {
namespace {

std::unique_ptr<TitleData> data;

}  // namespace

void LoadTitleData() {
  // Read on its own first, because the size of the whole image is recorded in it.
  std::span<const uint8_t> header =
      console::kernel::GuestBytes(translation::kGuestImageBase, kiln::xex::kHeaderSize);
  if (header.empty()) {
    throw TitleDataError("the title image is reachable only from the title's threads");
  }
  // The runtime mapped exactly the image's own size.
  uint32_t size = kiln::xex::RecordedImageSize(header);
  data =
      std::make_unique<TitleData>(console::kernel::GuestBytes(translation::kGuestImageBase, size));
}

const TitleData& GetTitleData() {
  return *data;
}

}  // namespace starvane
