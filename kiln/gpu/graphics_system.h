// The graphics system: what a GPU plugin provides. It sets up presentation with the app
// context (before the window exists), presents into the window through its presenter,
// gives the overlays an immediate drawer, and makes the drawing device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace kiln::ui {
class ImmediateDrawer;
class Presenter;
class WindowedAppContext;
}  // namespace kiln::ui

namespace kiln::gpu {

class Device;

// Status codes; 0x40000000 and above are failures.
constexpr uint32_t kStatusSuccess = 0;
constexpr uint32_t kStatusUnsuccessful = 0xC0000001;
constexpr uint32_t kStatusNotSupported = 0xC00000BB;

constexpr bool StatusFailed(uint32_t status) {
  return status >= 0x40000000;
}

// Device creation data from the title's presentation block.
struct DeviceParameters {
  uint32_t back_buffer_width = 1280;
  uint32_t back_buffer_height = 720;
  // 1 for no multisampling.
  uint32_t back_buffer_samples = 1;
};

class GraphicsSystem {
 public:
  virtual ~GraphicsSystem() = default;

  // UI thread, before the window is made.
  virtual uint32_t SetupPresentation(ui::WindowedAppContext& context) = 0;
  // Null before SetupPresentation succeeded.
  virtual ui::Presenter* presenter() = 0;
  // A drawer for the overlays, or null when the system has none.
  virtual std::unique_ptr<ui::ImmediateDrawer> CreateImmediateDrawer() = 0;
  // Prepares the title's shader storage under the cache root.
  virtual void InitializeShaderStorage(const std::filesystem::path& cache_root, uint32_t title_id,
                                       bool blocking) = 0;
  // On the thread that will draw; null (logged) when no device can be made, for example
  // while no window is connected or another device exists.
  virtual std::unique_ptr<Device> CreateDevice(const DeviceParameters& parameters) = 0;
};

// The graphics system the runtime runs with, or null (no graphics: drawing does nothing).
void SetActiveGraphicsSystem(GraphicsSystem* system);
GraphicsSystem* GetActiveGraphicsSystem();

}  // namespace kiln::gpu
