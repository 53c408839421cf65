#include "game/core/title_image.h"

#include <memory>

#include "console/kernel/guest_thread.h"
#include "kiln/xex/xex_format.h"
#include "translation/image_layout.h"

namespace starvane {
namespace {

std::unique_ptr<TitleData> data;

uint32_t LoadBigEndian32(std::span<const uint8_t> bytes, uint32_t offset) {
  return uint32_t{bytes[offset]} << 24 | uint32_t{bytes[offset + 1]} << 16 |
         uint32_t{bytes[offset + 2]} << 8 | uint32_t{bytes[offset + 3]};
}

}  // namespace

void LoadTitleData() {
  std::span<const uint8_t> header =
      console::kernel::GuestBytes(translation::kGuestImageBase, kiln::xex::kHeaderSize);
  if (header.empty()) {
    throw TitleDataError("the title image is reachable only from the title's threads");
  }
  // The runtime mapped exactly the image's own size.
  uint32_t size = LoadBigEndian32(header, kiln::xex::header::kImageSize);
  data =
      std::make_unique<TitleData>(console::kernel::GuestBytes(translation::kGuestImageBase, size));
}

const TitleData& GetTitleData() {
  return *data;
}

}  // namespace starvane
