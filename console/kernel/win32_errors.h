// Win32-style result codes that the console's kernel and system-service calls return.
#pragma once

#include <cstdint>

namespace console {

constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorDeviceNotConnected = 1167;
constexpr uint32_t kErrorNoSuchUser = 1317;

// Results of the waits.
constexpr uint32_t kWaitObject0 = 0;
constexpr uint32_t kWaitTimeout = 258;
constexpr uint32_t kWaitFailed = 0xFFFFFFFF;

// A wait without a time limit.
constexpr uint32_t kInfinite = 0xFFFFFFFF;

}  // namespace console
