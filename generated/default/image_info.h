// The title's image description and function table, handed to the runtime at set-up.
#pragma once

#include "translation/image_info.h"

namespace starvane {

extern const translation::PPCImageInfo kImageInfo;

}  // namespace starvane
