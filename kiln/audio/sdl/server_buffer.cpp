#include "kiln/audio/sdl/server_buffer.h"

#include <cstdlib>

#include "kiln/logging/logging.h"

namespace kiln::audio::sdl {
namespace {

constexpr const char* kPulseLatencyVariable = "PULSE_LATENCY_MSEC";

// What the variable held once the run last asked for a buffer: a device opened again finds
// the request made.
std::optional<std::string>& Requested() {
  static std::optional<std::string> requested;
  return requested;
}

}  // namespace

std::optional<ServerBuffer> ChooseServerBuffer(std::string_view driver, const char* user_value,
                                               uint32_t lead_milliseconds) {
  if (driver != "pulseaudio") {
    return std::nullopt;
  }
  if (user_value != nullptr && *user_value != '\0') {
    return ServerBuffer{kPulseLatencyVariable, user_value, true};
  }
  return ServerBuffer{kPulseLatencyVariable, std::to_string(lead_milliseconds), false};
}

void RequestServerBuffer(std::string_view driver, uint32_t lead_milliseconds) {
  const char* value = std::getenv(kPulseLatencyVariable);
  const std::optional<ServerBuffer> buffer = ChooseServerBuffer(driver, value, lead_milliseconds);
  if (!buffer || (value != nullptr && Requested() == value)) {
    return;
  }
  Requested() = buffer->milliseconds;
  const uint32_t category = KILN_LOG_CATEGORY("audio");
  if (buffer->users) {
    KILN_LOG_INFO(category, "PulseAudio buffers {} ms ahead of the sink ({} from the environment)",
                  buffer->milliseconds, buffer->variable);
    return;
  }
  // Before the device opens, as libpulse reads it; the variable is the only way SDL 2.26
  // leaves to choose PulseAudio's buffer.
  setenv(kPulseLatencyVariable, buffer->milliseconds.c_str(), 1);
  KILN_LOG_INFO(
      category,
      "PulseAudio buffers {} ms ahead of the sink, the mixer's lead ({} set for this run)",
      buffer->milliseconds, buffer->variable);
}

}  // namespace kiln::audio::sdl
