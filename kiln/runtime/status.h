// 32-bit status codes of the runtime's calls: 0x40000000 or more is a failure.
#pragma once

#include <cstdint>

namespace kiln {

using Status = uint32_t;

inline constexpr Status kStatusSuccess = 0x00000000;
inline constexpr Status kStatusTimeout = 0x00000102;
inline constexpr Status kStatusUnsuccessful = 0xC0000001;
inline constexpr Status kStatusInvalidParameter = 0xC000000D;
inline constexpr Status kStatusNoSuchFile = 0xC000000F;
inline constexpr Status kStatusNoMemory = 0xC0000017;
inline constexpr Status kStatusThreadIsTerminating = 0xC000004B;
inline constexpr Status kStatusRevisionMismatch = 0xC0000059;
inline constexpr Status kStatusInvalidImageFormat = 0xC000007B;

constexpr bool IsFailure(Status status) {
  return status >= 0x40000000;
}

}  // namespace kiln
