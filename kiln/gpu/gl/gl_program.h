// Compiling and linking GLSL with the errors logged.
#pragma once

#include <string_view>

#include <glad/gl.h>

namespace kiln::gpu::gl {

uint32_t GlLog();

// 0 (logged with the compiler's log) when the source does not compile.
GLuint CompileShader(GLenum stage, std::string_view source);
// 0 (logged) when the two do not link. The shaders stay the caller's.
GLuint LinkProgram(GLuint vertex_shader, GLuint pixel_shader);
// Both stages from source; 0 when either fails.
GLuint BuildProgram(std::string_view vertex_source, std::string_view pixel_source);

}  // namespace kiln::gpu::gl
