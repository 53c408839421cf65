// The message band of the waits for online work: the wait text while any online task is
// running or queued, then the three failure lines when the watched write failed. The
// achievement wait and the settings-save wait share it.
#pragma once

#include <array>
#include <cstdint>

namespace starvane {

void DrawWaitMessage(uint8_t writeFailed, const std::array<uint32_t, 3>& failureStrings);

}  // namespace starvane
