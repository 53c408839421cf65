#include "kiln/gpu/gl/gl_context.h"

#include <dlfcn.h>
#include <link.h>

#include <glad/gl.h>

#include "kiln/base/thread_name.h"
#include "kiln/gpu/gl/gl_program.h"
#include "kiln/logging/logging.h"
#include "kiln/ui/x11_start_guard.h"

namespace kiln::gpu::gl {
namespace {

void GLAD_API_PTR LogGlError(GLenum, GLenum type, GLuint, GLenum, GLsizei length,
                             const GLchar* message, const void*) {
  if (type == GL_DEBUG_TYPE_ERROR) {
    KILN_LOG_ERROR(GlLog(), "OpenGL: {}", std::string_view(message, static_cast<size_t>(length)));
  }
}

// Keeps every library loaded now (the GL driver among them) until the process ends. SDL
// unloads the GL library when video stops, which unloads the driver while memory it
// handed out is still in use, and leaves the leak checker of sanitized builds unable to
// tell the driver's own allocations from real leaks.
void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

// The driver starts its worker threads as the first context is made on its screen, and
// leaves some of them unnamed: they would show under the name of the UI thread that makes
// it. SDL's x11 driver makes that first context itself, a throwaway one to read the GLX
// extensions as it loads the GL library; the offscreen driver makes none, so the first is
// ours. Both calls run as the driver, watching the display (kiln/ui/x11_start_guard.h).
template <typename Call>
auto AsGlDriver(Call call) {
  ScopedThreadName driver("gl driver");
  decltype(call()) result{};
  ui::CallWatchingTheDisplay([&] { result = call(); });
  return result;
}

}  // namespace

void GLContext::RequestAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The picture is drawn off screen; the window needs neither depth nor stencil.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

bool GLContext::LoadGlLibrary() {
  if (AsGlDriver([] { return SDL_GL_LoadLibrary(nullptr); }) != 0) {
    KILN_LOG_ERROR(GlLog(), "The OpenGL library did not load: {}", SDL_GetError());
    return false;
  }
  return true;
}

void GLContext::UnloadGlLibrary() {
  SDL_GL_UnloadLibrary();
}

std::unique_ptr<GLContext> GLContext::Create(SDL_Window* window) {
  SDL_GLContext context = AsGlDriver([window] { return SDL_GL_CreateContext(window); });
  if (context == nullptr) {
    KILN_LOG_ERROR(GlLog(), "No OpenGL 3.3 core context: {}", SDL_GetError());
    return nullptr;
  }
  const int version = gladLoadGL(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress));
  if (GLAD_VERSION_MAJOR(version) * 10 + GLAD_VERSION_MINOR(version) < 33) {
    KILN_LOG_ERROR(GlLog(), "OpenGL 3.3 is needed; the driver gives {}.{}",
                   GLAD_VERSION_MAJOR(version), GLAD_VERSION_MINOR(version));
    ClearCurrent();
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  KILN_LOG_INFO(GlLog(), "OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  if (GLAD_GL_KHR_debug) {
    glEnable(GL_DEBUG_OUTPUT);
    glDebugMessageCallback(LogGlError, nullptr);
  }
  PinLoadedLibraries();
  ClearCurrent();
  return std::unique_ptr<GLContext>(new GLContext(window, context));
}

GLContext::~GLContext() {
  SDL_GL_DeleteContext(context_);
}

bool GLContext::MakeCurrent() {
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    KILN_LOG_ERROR(GlLog(), "OpenGL context not made current: {}", SDL_GetError());
    return false;
  }
  return true;
}

void GLContext::ClearCurrent() {
  SDL_GL_MakeCurrent(nullptr, nullptr);
}

void GLContext::Swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace kiln::gpu::gl
