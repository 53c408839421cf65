// The OpenGL 3.3 core context of a window, made through SDL. It is made on the UI thread
// and then current on one drawing thread at a time.
#pragma once

#include <memory>

#include <SDL.h>

namespace kiln::gpu::gl {

class GLContext {
 public:
  // UI thread. Sets SDL's context attributes; call before the window is made.
  static void RequestAttributes();
  // UI thread, after RequestAttributes and before the window is made: loads the GL
  // library, which SDL would otherwise load as it makes the window, so that the driver
  // threads this may start are named for the driver. False (logged) when it does not load.
  static bool LoadGlLibrary();
  // Gives back the load of LoadGlLibrary.
  static void UnloadGlLibrary();
  // UI thread: makes the context and loads the GL functions, leaving no context current.
  // Null (logged) when the driver gives no 3.3 core context.
  static std::unique_ptr<GLContext> Create(SDL_Window* window);
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  bool MakeCurrent();
  // Leaves the calling thread with no context (safe after the window is gone).
  static void ClearCurrent();
  void Swap();

 private:
  GLContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}

  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace kiln::gpu::gl
