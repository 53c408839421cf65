/*
 * Stands in for a graphics device by keeping everything in memory and writing down what it is
 * asked to do. Resources are bare ids from one counter, and names given to them turn clears,
 * resolves and draws into readable event lines. Buffer writes and shader constants are stored as
 * they arrive, and each draw takes a copy of both, so a test can inspect a draw after the frame
 * has moved on. The graphics system hands the device to its caller and keeps a plain pointer to it
 * for the tests.
 */
#include "tests/game_display/recording_device.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "kiln/ui/immediate_drawer.h"

namespace starvane::testing {

using kiln::gpu::BlendFactor;

kiln::gpu::ResourceId RecordingDevice::CreateRenderTarget(uint32_t width, uint32_t height,
                                                          uint32_t) {
  // Sizes and ids are added together, so the same index in both lists means the same target.
  renderTargetSizes.emplace_back(width, height);
  renderTargets.push_back(next_id_);
  return next_id_++;
}

kiln::gpu::ResourceId RecordingDevice::CreateTexture(uint32_t width, uint32_t height) {
  textureSizes.emplace_back(width, height);
  return next_id_++;
}

kiln::gpu::ResourceId RecordingDevice::CreateVertexBuffer(uint32_t size) {
  // Zero-filled, so vertices that were never written read back as zeros.
  buffers_[next_id_].assign(size, 0);
  return next_id_++;
}

kiln::gpu::ResourceId RecordingDevice::CreateShader(kiln::gpu::ShaderStage,
                                                    std::string_view source) {
  // A listed source fails with id 0, the value NameOf shows as "none", and uses up no id.
  if (std::find(failingShaders.begin(), failingShaders.end(), source) != failingShaders.end()) {
    return 0;
  }
  const kiln::gpu::ResourceId id = next_id_++;
  // The source text serves as the shader's name in the events, which is why test sources are
  // single words.
  names_[id] = std::string(source);
  return id;
}

void RecordingDevice::UpdateVertexBuffer(kiln::gpu::ResourceId buffer, uint32_t offset,
                                         std::span<const uint8_t> bytes) {
  // An unknown buffer id throws here instead of making a new buffer. The write must fit the size
  // given at creation, since the vector does not grow.
  std::vector<uint8_t>& memory = buffers_.at(buffer);
  std::copy(bytes.begin(), bytes.end(), memory.begin() + offset);
}

void RecordingDevice::SetVertexConstants(uint32_t first, std::span<const float> values) {
  for (size_t i = 0; i < values.size(); ++i) {
    // `first` counts registers of four floats: with first = 2, the value at i = 1 goes to slot 9.
    // Values past the end of the table are ignored.
    const size_t slot = first * 4 + i;
    if (slot < constants_.size()) {
      constants_[slot] = values[i];
    }
  }
}

std::string RecordingDevice::NameOf(kiln::gpu::ResourceId id) const {
  if (id == 0) {
    return "none";
  }
  auto it = names_.find(id);
  // A resource without a name appears by its number, such as "#12".
  return it != names_.end() ? it->second : fmt::format("#{}", id);
}

void RecordingDevice::Clear(kiln::gpu::ResourceId target, const kiln::gpu::Color&) {
  events.push_back("clear " + NameOf(target));
}

void RecordingDevice::Resolve(kiln::gpu::ResourceId target, kiln::gpu::ResourceId texture) {
  events.push_back(fmt::format("resolve {} -> {}", NameOf(target), NameOf(texture)));
}

void RecordingDevice::DrawQuads(const kiln::gpu::QuadDraw& draw) {
  events.push_back(fmt::format("draw {} tex={} vs={} blend={} quads={}", NameOf(draw.target),
                               NameOf(draw.texture), NameOf(draw.vertex_shader),
                               BlendName(draw.blend), draw.quad_count));
  // The constants are copied as they stand now, so later changes do not reach back into this draw.
  RecordedDraw recorded{draw, constants_, {}};
  const std::vector<uint8_t>& memory = buffers_.at(draw.vertex_buffer);
  recorded.vertices.resize(size_t(draw.quad_count) * 4);
  // The vertices are copied too, because the buffer may be filled again later. One block copy
  // takes them all, so the draw's stride must equal the size of Vertex2D.
  std::memcpy(recorded.vertices.data(),
              memory.data() + draw.buffer_offset + size_t(draw.first_vertex) * draw.stride,
              recorded.vertices.size() * sizeof(Vertex2D));
  draws.push_back(std::move(recorded));
}

std::unique_ptr<kiln::ui::ImmediateDrawer> RecordingGraphicsSystem::CreateImmediateDrawer() {
  return nullptr;
}

std::unique_ptr<kiln::gpu::Device> RecordingGraphicsSystem::CreateDevice(
    const kiln::gpu::DeviceParameters& p) {
  // Stored before the refusal, so a test can read what was asked for even when no device is made.
  parameters = p;
  if (refuseDevice) {
    return nullptr;
  }
  auto made = std::make_unique<RecordingDevice>();
  // The caller owns the device; this pointer is valid only while the caller keeps it.
  device = made.get();
  // Handed over before the device is returned, so the first shader made can already fail.
  device->failingShaders = failingShaders;
  device->Name(made->back_buffer(), "back");
  return made;
}

// Looks at the colour factors alone; alpha factors have no part in the name. The pairs are all
// different, so the order of the checks does not matter.
std::string BlendName(const kiln::gpu::BlendState& b) {
  auto is = [&b](BlendFactor source, BlendFactor destination) {
    return b.color_source == source && b.color_destination == destination;
  };
  if (is(BlendFactor::kOne, BlendFactor::kOne)) {
    return "add";
  }
  if (is(BlendFactor::kSourceAlpha, BlendFactor::kOne)) {
    return "alpha-add";
  }
  if (is(BlendFactor::kOne, BlendFactor::kOneMinusSourceAlpha)) {
    return "premultiplied";
  }
  if (is(BlendFactor::kZero, BlendFactor::kOneMinusSourceAlpha)) {
    return "darken";
  }
  if (is(BlendFactor::kSourceAlpha, BlendFactor::kOneMinusSourceAlpha)) {
    return "alpha";
  }
  return "other";
}

}  // namespace starvane::testing
