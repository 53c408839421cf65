// Debug builds' check for GL errors after each draw: the first error of each call site is
// logged once, so a broken draw shows up without flooding the log every frame. Release
// builds skip the check (glGetError stalls some drivers).
#pragma once

namespace kiln::gpu::gl {

// `site` names the draw (a string literal: it is kept).
void CheckGLErrors(const char* site);

}  // namespace kiln::gpu::gl
