// The title's main function, run by the platform start-up on the title's main thread.
#pragma once

namespace starvane {

void GameMain();

}  // namespace starvane
