// What the sound server buffers between SDL's audio thread and the sink. SDL 2.26 asks
// PulseAudio for one device period (21 ms at 1024 frames), which SDL's own audio thread
// must top up in time whatever the machine's load: the mixer's lead sits in the program's
// ring and cannot help once that thread is late, and the server then plays silence, which
// nothing in SDL's API reports. So on PulseAudio the run asks libpulse (PULSE_LATENCY_MSEC,
// which it reads as SDL connects the stream) for a buffer as long as the mixer's lead,
// unless the user has set that variable. Other drivers keep what SDL asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kiln::audio::sdl {

struct ServerBuffer {
  std::string_view variable;  // the environment variable that chooses it
  std::string milliseconds;   // its value
  bool users = false;         // the user's own value, left as it is
};

// What SDL's audio `driver` is asked to buffer, where `user_value` is the variable's value
// in the environment (null or empty: unset) and `lead_milliseconds` the mixer's lead.
// Nothing where SDL alone decides the driver's buffer.
std::optional<ServerBuffer> ChooseServerBuffer(std::string_view driver, const char* user_value,
                                               uint32_t lead_milliseconds);

// Chooses for `driver` from this process's environment, sets the variable where it is not
// the user's and logs what the server is asked for, once: a device opened again leaves it.
// Called once SDL's audio has picked its driver and before a device opens, on the thread
// that opens it.
void RequestServerBuffer(std::string_view driver, uint32_t lead_milliseconds);

}  // namespace kiln::audio::sdl
