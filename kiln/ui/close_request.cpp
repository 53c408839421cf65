/*
 * Keeps one window pointer for the whole process under a mutex, held through RequestClose too, so
 * clearing the pointer waits for a request in progress.
 */
#include "kiln/ui/close_request.h"

#include <mutex>

#include "kiln/ui/window.h"

namespace kiln::ui {
namespace {

std::mutex closable_mutex;
Window* closable_window = nullptr;

}  // namespace

void SetClosableWindow(Window* window) {
  std::lock_guard lock(closable_mutex);
  closable_window = window;
}

bool RequestWindowClose() {
  std::lock_guard lock(closable_mutex);
  if (closable_window == nullptr) {
    return false;
  }
  closable_window->RequestClose();
  return true;
}

}  // namespace kiln::ui
