// System notifications as the title takes them: a listener for some areas, read one
// notification at a time in the order the runtime posted them.
#pragma once

#include <cstdint>

namespace console::xam {

// A listener for the areas of `area_mask` (1 system, 2 online).
uint32_t XNotifyCreateListener(uint64_t area_mask);
// Takes the oldest notification of `wanted_id` (0: any) into `id` and `parameter`; false
// when none is waiting.
bool XNotifyGetNext(uint32_t listener, uint32_t wanted_id, uint32_t* id, uint32_t* parameter);

}  // namespace console::xam
