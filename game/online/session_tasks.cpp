#include "game/online/session_tasks.h"

namespace starvane {

LiveSession& GetLiveSession() {
  static LiveSession session;
  return session;
}

}  // namespace starvane
