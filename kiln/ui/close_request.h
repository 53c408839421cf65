// Closing the program's window from any thread, exactly as its user's close does: the
// title's own way out goes through the same shut-down as the window's close button.
#pragma once

namespace kiln::ui {

class Window;

// The window a close request closes; null: none. Set by the runtime with its display
// window; the window must stay alive until this is cleared.
void SetClosableWindow(Window* window);

// Asks the closable window to close; false when there is none.
bool RequestWindowClose();

}  // namespace kiln::ui
