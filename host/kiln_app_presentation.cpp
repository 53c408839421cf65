// SetupPresentation: the GPU plugin, the window and its overlays.
#include "host/app_flags.h"
#include "host/host_log.h"
#include "host/kiln_app.h"
#include "kiln/input/input_system.h"

namespace kiln {

bool KilnApp::SetupPresentation() {
  gpu_plugin_name_ = FLAGS_gpu_plugin_storage_();
  input_system_factory_ = [](bool controllers_only) {
    return input::CreateDefaultInputSystem(controllers_only);
  };
  return true;
}

}  // namespace kiln
