/*
 * Runs GameMain to its end, then hands the guest caller 0 in r3, the return register.
 */
#include "generated/default/platform_startup.h"

#include "game/core/game_main.h"

namespace starvane {

void PlatformStartup(translation::GuestContext& ctx, uint8_t*) {
  GameMain();
  ctx.r3 = 0;
}

}  // namespace starvane
