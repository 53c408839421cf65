// What the application hands the runtime at set-up, besides the image description.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kiln/audio/audio_system.h"
#include "kiln/gpu/graphics_system.h"

namespace kiln {
namespace input {
class InputSystem;
}
namespace system {
class KernelState;
}

struct RuntimeConfig {
  // Null runs the title without graphics.
  std::unique_ptr<gpu::GraphicsSystem> graphics_system;
  std::string gpu_plugin_name;
  std::function<std::unique_ptr<audio::AudioSystem>()> audio_system_factory;
  std::function<std::unique_ptr<input::InputSystem>(bool)> input_system_factory;
  // Runs once the kernel state exists, before anything of the title runs.
  std::function<void(system::KernelState&)> kernel_initializer;
  bool input_flag = false;  // handed to the input back-end factory
};

}  // namespace kiln
