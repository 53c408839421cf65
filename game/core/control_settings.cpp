#include "game/core/control_settings.h"

#include <algorithm>
#include <array>

namespace starvane {
namespace {

std::array<ControlSettings, 4> records;

}  // namespace

void ResetControlSettings(int32_t index) {
  *GetControlSettings(index) = ControlSettings{};
}

ControlSettings* GetControlSettings(int32_t index) {
  return &records[std::clamp(index, 0, 3)];
}

}  // namespace starvane
