// Win32-style result codes that the console's kernel and system-service calls return.
#pragma once

#include <cstdint>

namespace console {

constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorDeviceNotConnected = 1167;

}  // namespace console
