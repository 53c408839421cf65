#include "kiln/gpu/gl/gl_error_check.h"

#include <mutex>
#include <set>
#include <string_view>

#include <glad/gl.h>

#include "kiln/base/never_destroyed.h"
#include "kiln/gpu/gl/gl_program.h"
#include "kiln/logging/logging.h"

namespace kiln::gpu::gl {

#ifdef NDEBUG

void CheckGLErrors(const char*) {}

#else

void CheckGLErrors(const char* site) {
  GLenum first = glGetError();
  if (first == GL_NO_ERROR) {
    return;
  }
  // GL may hold several error flags; clear them all so the next site starts clean.
  while (glGetError() != GL_NO_ERROR) {
  }
  static std::mutex mutex;
  // The presenting thread draws, and checks, until the process ends.
  static NeverDestroyed<std::set<std::string_view>> reported;
  std::lock_guard lock(mutex);
  if (reported->insert(site).second) {
    KILN_LOG_ERROR(GlLog(), "GL error {:04X} after {}", first, site);
  }
}

#endif

}  // namespace kiln::gpu::gl
