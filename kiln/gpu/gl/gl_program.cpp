/*
 * Turns GLSL source into a linked program, with 0 standing for failure at each stage. BuildProgram
 * chains the two compiles and the link, passing a 0 along so that later stages are skipped. The
 * log helpers fetch the driver's text for the error messages, and must run before the failed
 * object is deleted.
 */
#include "kiln/gpu/gl/gl_program.h"

#include <string>

#include "kiln/logging/logging.h"

namespace kiln::gpu::gl {
namespace {

// GL's reported length includes the closing NUL, so trailing NULs and newlines are trimmed to keep
// the message on one line. A length of 0 gives an empty string.
std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    glGetShaderInfoLog(shader, length, nullptr, log.data());
  }
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) {
    log.pop_back();
  }
  return log;
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    glGetProgramInfoLog(program, length, nullptr, log.data());
  }
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) {
    log.pop_back();
  }
  return log;
}

}  // namespace

uint32_t GlLog() {
  return KILN_LOG_CATEGORY("gpu");
}

GLuint CompileShader(GLenum stage, std::string_view source) {
  GLuint shader = glCreateShader(stage);
  const GLchar* text = source.data();
  const GLint length = static_cast<GLint>(source.size());
  // The length is passed explicitly because a string_view need not end in a NUL.
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    KILN_LOG_ERROR(GlLog(), "{} shader does not compile: {}",
                   stage == GL_VERTEX_SHADER ? "Vertex" : "Pixel", ShaderLog(shader));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint LinkProgram(GLuint vertex_shader, GLuint pixel_shader) {
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex_shader);
  glAttachShader(program, pixel_shader);
  glLinkProgram(program);
  // A shader still attached would survive glDeleteShader until the program went too. The linked
  // program keeps working without its shaders.
  glDetachShader(program, vertex_shader);
  glDetachShader(program, pixel_shader);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    KILN_LOG_ERROR(GlLog(), "Shaders do not link: {}", ProgramLog(program));
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

GLuint BuildProgram(std::string_view vertex_source, std::string_view pixel_source) {
  GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertex_source);
  // The pixel stage is not compiled once the vertex stage has failed, so only the first failure is
  // logged.
  GLuint pixel = vertex != 0 ? CompileShader(GL_FRAGMENT_SHADER, pixel_source) : 0;
  GLuint program = pixel != 0 ? LinkProgram(vertex, pixel) : 0;
  // The shaders are deleted whether or not the link succeeded.
  if (vertex != 0) {
    glDeleteShader(vertex);
  }
  if (pixel != 0) {
    glDeleteShader(pixel);
  }
  return program;
}

}  // namespace kiln::gpu::gl
