// Who hears about a window: listeners get its life and shape, input listeners its keys,
// text and mouse. Every operation is called on the UI thread; the defaults do nothing.
#pragma once

#include "kiln/ui/ui_event.h"

namespace kiln::ui {

class WindowListener {
 public:
  virtual void OnOpened(UIEvent&) {}
  // The user (or a test hook acting as one) asked to close the window.
  virtual void OnClosing(UIEvent&) {}
  virtual void OnDpiChanged(UIEvent&) {}
  virtual void OnResize(SizeEvent&) {}
  virtual void OnMinimized(UIEvent&) {}
  virtual void OnRestored(UIEvent&) {}
  virtual void OnGotFocus(UIEvent&) {}
  virtual void OnLostFocus(UIEvent&) {}

 protected:
  ~WindowListener() = default;
};

// Input listeners are asked from the highest z-order down, until one marks the event
// handled.
class WindowInputListener {
 public:
  virtual void OnKeyDown(KeyEvent&) {}
  virtual void OnKeyUp(KeyEvent&) {}
  virtual void OnKeyChar(TextEvent&) {}
  virtual void OnMouseDown(MouseEvent&) {}
  virtual void OnMouseMove(MouseEvent&) {}
  virtual void OnMouseUp(MouseEvent&) {}
  virtual void OnMouseWheel(MouseEvent&) {}

 protected:
  ~WindowInputListener() = default;
};

}  // namespace kiln::ui
