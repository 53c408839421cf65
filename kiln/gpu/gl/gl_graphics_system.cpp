/*
 * Brings up SDL video and the GL library, and hands out the presenter, immediate drawers and
 * drawing device that rest on them. SetupPresentation has to succeed before the window is made;
 * until then there is no presenter, and the two creating methods return null. The exported
 * function at the end builds the system for the runtime once the interface version and API name
 * match.
 */
#include "kiln/gpu/gl/gl_graphics_system.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <system_error>

#include "kiln/cvar/runtime_flags.h"
#include "kiln/gpu/gl/gl_context.h"
#include "kiln/gpu/gl/gl_device.h"
#include "kiln/gpu/gl/gl_immediate_drawer.h"
#include "kiln/gpu/gl/gl_program.h"
#include "kiln/gpu/gpu_plugin.h"
#include "kiln/logging/logging.h"
#include "kiln/ui/sdl_video.h"
#include "kiln/ui/sdl_windowed_app_context.h"

namespace kiln::gpu::gl {

namespace {

// SDL falls back to its offscreen driver when no display can be opened; a user who asked
// for a window should hear why none appears.
void WarnWhenNoWindowIsShown() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  // Stays silent when no driver is running, or when the offscreen driver was asked for by name.
  if (driver == nullptr || std::string_view(driver) != "offscreen" ||
      (wanted != nullptr && std::string_view(wanted) == "offscreen")) {
    return;
  }
  // A variable that is set but empty counts as unset. DISPLAY is looked at first, so with both set
  // the message names that one.
  auto named = [](const char* variable) {
    const char* value = SDL_getenv(variable);
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  std::string why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  if (const char* display = named("DISPLAY")) {
    why = fmt::format("the display {} could not be opened", display);
  } else if (const char* wayland = named("WAYLAND_DISPLAY")) {
    why = fmt::format("the Wayland display {} could not be opened", wayland);
  }
  KILN_LOG_WARN(GlLog(), "No window will be shown: {}; frames are drawn offscreen", why);
}

}  // namespace

GLGraphicsSystem::GLGraphicsSystem() = default;

// Undoes SetupPresentation in reverse order. The flags limit this to steps that succeeded, so a
// setup that stopped halfway is also undone correctly.
GLGraphicsSystem::~GLGraphicsSystem() {
  presenter_.reset();
  if (library_loaded_) {
    GLContext::UnloadGlLibrary();
  }
  if (video_started_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

uint32_t GLGraphicsSystem::SetupPresentation(ui::WindowedAppContext& context) {
  auto* sdl_context = dynamic_cast<ui::SDLWindowedAppContext*>(&context);
  if (sdl_context == nullptr) {
    KILN_LOG_ERROR(GlLog(), "The gl graphics system needs the SDL app context");
    return kStatusNotSupported;
  }
  // Parsed before SDL is started, so a malformed schedule fails with nothing to undo.
  std::string error;
  std::optional<ScreenshotSchedule> screenshots =
      ParseScreenshotSchedule(FLAGS_kiln_screenshot.get(), &error);
  if (!screenshots) {
    KILN_LOG_ERROR(GlLog(), "{}", error);
    return kStatusUnsuccessful;
  }
  screenshots_ = std::move(*screenshots);
  // Context attributes need SDL's video system, and must be set before the window exists.
  if (!video_started_) {
    if (std::optional<std::string> failure = ui::InitSdlVideo()) {
      KILN_LOG_ERROR(GlLog(), "SDL video start failed: {}", *failure);
      return kStatusUnsuccessful;
    }
    video_started_ = true;
    WarnWhenNoWindowIsShown();
  }
  GLContext::RequestAttributes();
  // Like video_started_, this flag lets a repeated or retried setup skip a finished step, which
  // keeps each start matched by one stop in the destructor.
  if (!library_loaded_) {
    if (!GLContext::LoadGlLibrary()) {
      return kStatusUnsuccessful;
    }
    library_loaded_ = true;
  }
  sdl_context->AddWindowFlags(SDL_WINDOW_OPENGL);
  // A repeated setup replaces the presenter, so drawers and devices made from the earlier one must
  // be gone by then.
  presenter_ = std::make_unique<GLPresenter>();
  return kStatusSuccess;
}

ui::Presenter* GLGraphicsSystem::presenter() {
  return presenter_.get();
}

std::unique_ptr<ui::ImmediateDrawer> GLGraphicsSystem::CreateImmediateDrawer() {
  if (presenter_ == nullptr) {
    return nullptr;
  }
  return std::make_unique<GLImmediateDrawer>(presenter_.get());
}

void GLGraphicsSystem::InitializeShaderStorage(const std::filesystem::path& cache_root,
                                               uint32_t title_id, bool) {
  // The shaders are compiled from source at start-up; the folder is where the title's
  // shader cache lives.
  const std::filesystem::path folder =
      cache_root / "shaders" / fmt::format("{:08X}", title_id) / "gl";
  // With an error code the call does not throw, and a folder that already exists is no error. A
  // title id of 0x1A gives shaders/0000001A/gl under the root.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    KILN_LOG_WARN(GlLog(), "Shader storage {} not made: {}", folder.string(), ec.message());
  }
}

std::unique_ptr<Device> GLGraphicsSystem::CreateDevice(const DeviceParameters& parameters) {
  if (presenter_ == nullptr) {
    KILN_LOG_ERROR(GlLog(), "No drawing device before presentation is set up");
    return nullptr;
  }
  // The schedule is copied, so a later device gets it whole. The device refers to the presenter
  // and must be destroyed before this system.
  return GLDevice::Create(*presenter_, parameters, screenshots_);
}

}  // namespace kiln::gpu::gl

// The plugin's entry: the runtime's LoadGpuPlugin calls it.
extern "C" __attribute__((visibility("default"))) kiln::gpu::GraphicsSystem* kiln_gpu_plugin_create(
    uint32_t interface_version, const char* api) {
  using namespace kiln::gpu;
  if (interface_version != kGpuPluginInterfaceVersion) {
    KILN_LOG_ERROR(gl::GlLog(), "The gl plugin speaks interface {}, the runtime {}",
                   kGpuPluginInterfaceVersion, interface_version);
    return nullptr;
  }
  // A null name becomes an empty one and is refused like any other unknown name.
  const std::string_view wanted = api != nullptr ? api : "";
  if (wanted != "any" && wanted != "gl") {
    KILN_LOG_ERROR(gl::GlLog(), "The gl plugin offers 'gl', not '{}'", wanted);
    return nullptr;
  }
  // The caller takes ownership of the returned object.
  return new gl::GLGraphicsSystem();
}
