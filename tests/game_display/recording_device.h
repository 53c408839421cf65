// A graphics system whose device records what the console graphics layer hands it:
// clears, resolves and quad draws with their whole state, and the bytes of every vertex
// buffer, so tests can read back what a draw drew.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/display/vertex2d.h"
#include "kiln/gpu/device.h"
#include "kiln/gpu/graphics_system.h"

namespace starvane::testing {

struct RecordedDraw {
  kiln::gpu::QuadDraw draw;
  std::array<float, 8> constants{};  // vertex constants 0 and 1 at the time of the draw
  std::vector<Vertex2D> vertices;
};

class RecordingDevice final : public kiln::gpu::Device {
 public:
  kiln::gpu::ResourceId back_buffer() const override { return 1; }
  kiln::gpu::ResourceId CreateRenderTarget(uint32_t width, uint32_t height,
                                           uint32_t samples) override;
  kiln::gpu::ResourceId CreateTexture(uint32_t width, uint32_t height) override;
  kiln::gpu::ResourceId CreateVertexBuffer(uint32_t size) override;
  kiln::gpu::ResourceId CreateShader(kiln::gpu::ShaderStage stage,
                                     std::string_view source) override;
  void Release(kiln::gpu::ResourceId) override {}
  void UpdateTexture(kiln::gpu::ResourceId, std::span<const uint8_t>) override {}
  void UpdateVertexBuffer(kiln::gpu::ResourceId buffer, uint32_t offset,
                          std::span<const uint8_t> bytes) override;
  void SetVertexConstants(uint32_t first, std::span<const float> values) override;
  void Clear(kiln::gpu::ResourceId target, const kiln::gpu::Color& color) override;
  void Resolve(kiln::gpu::ResourceId target, kiln::gpu::ResourceId texture) override;
  void DrawQuads(const kiln::gpu::QuadDraw& draw) override;
  void Present(uint64_t) override {}
  uint32_t refresh_rate_hz() const override { return 60; }

  // Names for ids in the event log ("target 2", "texture 5" until named).
  void Name(kiln::gpu::ResourceId id, std::string name) { names_[id] = std::move(name); }
  std::string NameOf(kiln::gpu::ResourceId id) const;

  // "clear T", "resolve T -> X", "draw T tex=X vs=V blend=B quads=N" and whatever the test
  // notes; cleared by the test.
  std::vector<std::string> events;
  std::vector<RecordedDraw> draws;
  // Sources of the shaders that fail to compile.
  std::vector<std::string> failingShaders;
  std::vector<kiln::gpu::ResourceId> renderTargets;
  std::vector<std::pair<uint32_t, uint32_t>> renderTargetSizes;
  std::vector<std::pair<uint32_t, uint32_t>> textureSizes;

 private:
  kiln::gpu::ResourceId next_id_ = 2;
  std::map<kiln::gpu::ResourceId, std::vector<uint8_t>> buffers_;
  std::map<kiln::gpu::ResourceId, std::string> names_;
  std::array<float, 8> constants_{};
};

class RecordingGraphicsSystem final : public kiln::gpu::GraphicsSystem {
 public:
  uint32_t SetupPresentation(kiln::ui::WindowedAppContext&) override { return 0; }
  kiln::ui::Presenter* presenter() override { return nullptr; }
  std::unique_ptr<kiln::ui::ImmediateDrawer> CreateImmediateDrawer() override;
  void InitializeShaderStorage(const std::filesystem::path&, uint32_t, bool) override {}
  std::unique_ptr<kiln::gpu::Device> CreateDevice(
      const kiln::gpu::DeviceParameters& parameters) override;

  // The device last made; owned by the console device.
  RecordingDevice* device = nullptr;
  kiln::gpu::DeviceParameters parameters;
  bool refuseDevice = false;
  // Handed to the devices it makes.
  std::vector<std::string> failingShaders;
};

// Short names of the blend words' states, as the events show them.
std::string BlendName(const kiln::gpu::BlendState& blend);

}  // namespace starvane::testing
