/*
 * Keeps a process-wide table of named binds behind a mutex and runs those whose scancode matches a
 * pressed key. Registration resolves the key name to a scancode once, so handling an event only
 * compares numbers.
 */
#include "kiln/ui/key_binds.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kiln/base/never_destroyed.h"
#include "kiln/logging/logging.h"
#include "kiln/ui/key_names.h"

namespace kiln::ui {
namespace {

struct Bind {
  SDL_Scancode scancode;
  BindAction action;
};

struct BindRegistry {
  std::mutex mutex;
  // std::less<> lets find take a string_view without building a string. The map's name order is
  // also the order in which binds sharing a key run.
  std::map<std::string, Bind, std::less<>> binds;
};

// The UI thread's event loop reads it until the process ends.
BindRegistry& Registry() {
  static NeverDestroyed<BindRegistry> registry;
  return *registry;
}

}  // namespace

bool RegisterBind(std::string_view name, std::string_view key, std::string_view description,
                  BindAction action) {
  // Resolved before the table is touched, so an unknown key leaves an earlier bind of the same
  // name in place.
  std::optional<SDL_Scancode> scancode = KeyFromName(key);
  if (!scancode) {
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("ui"), "Key bind '{}': unknown key '{}'", name, key);
    return false;
  }
  KILN_LOG_DEBUG(KILN_LOG_CATEGORY("ui"), "Key bind '{}': {} = {}", name, key, description);
  BindRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.binds.insert_or_assign(std::string(name), Bind{*scancode, std::move(action)});
  return true;
}

void UnregisterBind(std::string_view name) {
  BindRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.binds.find(name);
  if (it != registry.binds.end()) {
    registry.binds.erase(it);
  }
}

void ProcessKeyEvent(KeyEvent& event) {
  if (event.repeat) {
    return;
  }
  // Copies, so an action that unregisters its own bind does not destroy the function being run. A
  // bind removed by an earlier action still runs for this press.
  std::vector<BindAction> actions;
  {
    BindRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (const auto& [name, bind] : registry.binds) {
      if (bind.scancode == event.scancode) {
        actions.push_back(bind.action);
      }
    }
  }
  // Outside the lock: an action may register or unregister binds.
  for (const BindAction& action : actions) {
    action();
  }
  if (!actions.empty()) {
    event.handled = true;
  }
}

}  // namespace kiln::ui
