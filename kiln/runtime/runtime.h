// The emulated console as the application sees it: the data roots, guest memory with the
// title image and the lookup region, the kernel state, and the title's main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kiln/audio/audio_system.h"
#include "kiln/input/input_system.h"
#include "kiln/runtime/function_table.h"
#include "kiln/runtime/guest_memory.h"
#include "kiln/runtime/runtime_config.h"
#include "kiln/runtime/status.h"
#include "kiln/system/kernel_state.h"
#include "kiln/system/xthread.h"
#include "kiln/xex/xex_image.h"
#include "translation/image_info.h"

namespace kiln {
namespace ui {
class ImGuiDrawer;
class Window;
class WindowedAppContext;
}  // namespace ui

class Runtime {
 public:
  Runtime(std::filesystem::path game_data_root, std::filesystem::path user_data_root,
          std::filesystem::path update_data_root, std::filesystem::path cache_root,
          std::filesystem::path metadata_root);
  // Ends the title's threads (see KernelState), then retires the input and audio back
  // ends, before guest memory goes.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Reserves guest memory, checks the function table and fills the lookup region, binds
  // the services translated code calls, creates the audio and input back ends (made the
  // active ones; an input factory that makes none fails the set-up) and the kernel state.
  // Once only.
  Status Setup(const translation::PPCImageInfo& image_info, RuntimeConfig config);

  // Reads and validates the title image, and maps it at its base in guest memory; the
  // title id and the entry point come from its header. After Setup.
  Status LoadXexImage(std::string_view path);

  // The title's main thread, created suspended at the image's entry point; none (logged)
  // without a loaded image.
  system::object_ref<system::XThread> PrepareModuleLaunch();

  const std::filesystem::path& game_data_root() const { return game_data_root_; }
  const std::filesystem::path& user_data_root() const { return user_data_root_; }
  const std::filesystem::path& update_data_root() const { return update_data_root_; }
  const std::filesystem::path& cache_root() const { return cache_root_; }
  const std::filesystem::path& metadata_root() const { return metadata_root_; }

  // Null before Setup.
  runtime::GuestMemory* memory() const { return memory_.get(); }
  system::KernelState* kernel_state() const { return kernel_state_.get(); }
  const std::string& gpu_plugin_name() const { return gpu_plugin_name_; }
  // Null without a factory, or when it made none.
  audio::AudioSystem* audio_system() const { return audio_system_.get(); }
  // Null without a factory.
  input::InputSystem* input_system() const { return input_system_.get(); }
  // Null when the title runs without graphics.
  gpu::GraphicsSystem* graphics_system() const { return graphics_system_.get(); }

  // What the application shows the title on; not owned.
  ui::WindowedAppContext* app_context() const { return app_context_; }
  void set_app_context(ui::WindowedAppContext* context) { app_context_ = context; }
  ui::Window* display_window() const { return display_window_; }
  // Also the window that the title's own close request closes.
  void set_display_window(ui::Window* window);
  ui::ImGuiDrawer* imgui_drawer() const { return imgui_drawer_; }
  void set_imgui_drawer(ui::ImGuiDrawer* drawer) { imgui_drawer_ = drawer; }

 private:
  // Why an image with this header cannot run in this image description, if it cannot.
  std::optional<std::string> ImageMismatch(const xex::ImageHeader& header) const;

  const std::filesystem::path game_data_root_;
  const std::filesystem::path user_data_root_;
  const std::filesystem::path update_data_root_;
  const std::filesystem::path cache_root_;
  const std::filesystem::path metadata_root_;

  translation::PPCImageInfo image_info_{};
  std::string gpu_plugin_name_;
  ui::WindowedAppContext* app_context_ = nullptr;
  ui::Window* display_window_ = nullptr;
  ui::ImGuiDrawer* imgui_drawer_ = nullptr;

  // Destroyed in reverse: the kernel state joins the guest threads before the audio back
  // end, the graphics system and memory go.
  std::unique_ptr<runtime::GuestMemory> memory_;
  std::unique_ptr<gpu::GraphicsSystem> graphics_system_;
  std::unique_ptr<audio::AudioSystem> audio_system_;
  std::unique_ptr<input::InputSystem> input_system_;
  runtime::FunctionTable functions_;
  std::unique_ptr<system::KernelState> kernel_state_;
  uint32_t entry_point_ = 0;  // 0 until an image is loaded
};

}  // namespace kiln
