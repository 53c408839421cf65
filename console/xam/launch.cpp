#include "console/xam/launch.h"

#include "console/kernel/threads.h"
#include "console/kernel/win32_errors.h"
#include "kiln/logging/logging.h"
#include "kiln/system/xthread.h"
#include "kiln/ui/close_request.h"

namespace console::xam {

void XLaunchNewImage(const char* path, uint32_t /*flags*/) {
  const uint32_t category = KILN_LOG_CATEGORY("title");
  KILN_LOG_INFO(category, "XLaunchNewImage({}): closing the title", path != nullptr ? path : "");
  if (!kiln::ui::RequestWindowClose()) {
    // No window to close: end the title's thread, which ends the program the same way.
    KILN_LOG_WARN(category, "XLaunchNewImage: no window to close; ending the title's thread");
    throw kiln::system::ThreadExit{0};
  }
  for (;;) {
    kernel::Sleep(kInfinite);  // the title's termination ends this thread here
  }
}

}  // namespace console::xam
