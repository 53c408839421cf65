/*
 * Keeps UI drawers sorted by z-order and paints them in that order under one mutex. The mutex is
 * not recursive, so a drawer's Draw must not add or remove drawers.
 */
#include "kiln/ui/presenter.h"

#include <algorithm>

namespace kiln::ui {

void Presenter::AddUIDrawer(UIDrawer* drawer, uint32_t z_order) {
  std::lock_guard lock(ui_drawers_mutex_);
  // Finds the place after equal z-orders, so drawers that share one are painted in the order
  // added.
  auto it = std::upper_bound(ui_drawers_.begin(), ui_drawers_.end(), z_order,
                             [](uint32_t z, const Entry& e) { return z < e.z_order; });
  ui_drawers_.insert(it, Entry{drawer, z_order});
}

void Presenter::RemoveUIDrawer(UIDrawer* drawer) {
  std::lock_guard lock(ui_drawers_mutex_);
  std::erase_if(ui_drawers_, [drawer](const Entry& e) { return e.drawer == drawer; });
}

void Presenter::DrawUI(const UIDrawContext& context) {
  std::lock_guard lock(ui_drawers_mutex_);
  for (const Entry& entry : ui_drawers_) {
    entry.drawer->Draw(context);
  }
}

}  // namespace kiln::ui
