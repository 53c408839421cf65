// SetupPresentation: the GPU plugin, the window and its overlays.
#include "host/app_flags.h"
#include "host/host_log.h"
#include "host/kiln_app.h"

namespace kiln {

bool KilnApp::SetupPresentation() {
  gpu_plugin_name_ = FLAGS_gpu_plugin_storage_();
  return true;
}

}  // namespace kiln
