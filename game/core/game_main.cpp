#include "game/core/game_main.h"

#include "kiln/logging/logging.h"

namespace starvane {

// Until the game core lands, the main function only says it ran, and returns.
void GameMain() {
  KILN_LOG_INFO(KILN_LOG_CATEGORY("title"),
                "Title main function ran; the game core is not built yet");
}

}  // namespace starvane
