/*
 * Forwards the title's notification calls to the runtime's notifications, passing on only the low
 * 32 bits of the area mask.
 */
#include "console/xam/notify.h"

#include "kiln/system/notifications.h"

namespace console::xam {

uint32_t XNotifyCreateListener(uint64_t area_mask) {
  return kiln::system::Notifications().CreateListener(static_cast<uint32_t>(area_mask));
}

bool XNotifyGetNext(uint32_t listener, uint32_t wanted_id, uint32_t* id, uint32_t* parameter) {
  return kiln::system::Notifications().TakeNext(listener, wanted_id, id, parameter);
}

}  // namespace console::xam
