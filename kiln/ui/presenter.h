// A presenter shows the title's picture in a window and paints the UI drawers (the
// overlays) over it. The graphics system supplies one; Present runs on the drawing thread,
// the window connection on the UI thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace kiln::ui {

class Window;

// The window's drawable area at the time of painting.
struct UIDrawContext {
  uint32_t pixel_width = 0;
  uint32_t pixel_height = 0;
  // The same area in logical units (pixels scaled back by the window's DPI).
  float logical_width = 0.0f;
  float logical_height = 0.0f;
};

// Paints over the picture inside Present, on the drawing thread.
class UIDrawer {
 public:
  virtual void Draw(const UIDrawContext& context) = 0;

 protected:
  ~UIDrawer() = default;
};

class Presenter {
 public:
  virtual ~Presenter() = default;

  // UI thread: the window to paint into, or none. Called by Window::SetPresenter.
  virtual void SetWindow(Window* window) = 0;

  // Any thread. Drawers are painted lowest z-order first, so higher ones end on top.
  void AddUIDrawer(UIDrawer* drawer, uint32_t z_order);
  void RemoveUIDrawer(UIDrawer* drawer);

 protected:
  // Paints every UI drawer; a drawer removed meanwhile waits until this returns.
  void DrawUI(const UIDrawContext& context);

 private:
  struct Entry {
    UIDrawer* drawer;
    uint32_t z_order;
  };
  std::mutex ui_drawers_mutex_;
  std::vector<Entry> ui_drawers_;
};

}  // namespace kiln::ui
