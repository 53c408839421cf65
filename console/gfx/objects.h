// The device's objects and state, shared by the library's source files.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "console/gfx/device.h"
#include "console/gfx/render_states.h"
#include "kiln/gpu/device.h"
#include "kiln/gpu/frame_pacer.h"

namespace console::gfx {
namespace detail {

// The graphics system's device, shared with every resource: ending the console device
// ends it, and resources still alive then have nothing left to release.
struct Backend {
  std::unique_ptr<kiln::gpu::Device> device;
};

uint32_t GfxLog();

}  // namespace detail

class Resource {
 public:
  enum class Kind : uint8_t {
    kSurface,
    kTexture,
    kVertexBuffer,
    kVertexDeclaration,
    kVertexShader,
    kPixelShader
  };

  Resource(Kind kind, std::shared_ptr<detail::Backend> backend, kiln::gpu::ResourceId backend_id)
      : kind_(kind), backend_(std::move(backend)), backend_id_(backend_id) {}
  virtual ~Resource();
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;

  Kind kind() const { return kind_; }
  kiln::gpu::ResourceId backend_id() const { return backend_id_; }
  // The graphics system's device while it lives and this resource has a part in it.
  kiln::gpu::Device* backend() const;

  void AddRef() { ++references_; }
  // Deletes the object with its last reference.
  void Release();

 protected:
  // For resources the graphics system's device owns itself (the back buffer).
  void KeepBackendResource() { release_backend_ = false; }

 private:
  Kind kind_;
  uint32_t references_ = 1;
  std::shared_ptr<detail::Backend> backend_;
  kiln::gpu::ResourceId backend_id_;
  bool release_backend_ = true;
};

class Surface final : public Resource {
 public:
  Surface(std::shared_ptr<detail::Backend> backend, kiln::gpu::ResourceId id, uint32_t width,
          uint32_t height, bool is_back_buffer);
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

 private:
  uint32_t width_;
  uint32_t height_;
};

class Texture final : public Resource {
 public:
  Texture(std::shared_ptr<detail::Backend> backend, kiln::gpu::ResourceId id, uint32_t width,
          uint32_t height)
      : Resource(Kind::kTexture, std::move(backend), id), width_(width), height_(height) {}
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

 private:
  uint32_t width_;
  uint32_t height_;
};

class VertexBuffer final : public Resource {
 public:
  VertexBuffer(std::shared_ptr<detail::Backend> backend, kiln::gpu::ResourceId id, uint32_t length)
      : Resource(Kind::kVertexBuffer, std::move(backend), id), memory_(length) {}

  uint32_t length() const { return static_cast<uint32_t>(memory_.size()); }
  uint8_t* data() { return memory_.data(); }
  // Bytes [begin, end) may change until Unlock: they are sent again by the next draw that
  // reads them, even when a draw in between sent them already.
  void Lock(uint32_t begin, uint32_t end);
  void Unlock();
  // Sends what changed up to `end`, so a draw reading bytes below it sees them.
  void SendWritten(uint32_t end);

 private:
  void MarkWritten(uint32_t begin, uint32_t end);

  std::vector<uint8_t> memory_;
  uint32_t written_begin_ = 0;
  uint32_t written_end_ = 0;
  bool locked_ = false;
  uint32_t lock_begin_ = 0;
  uint32_t lock_end_ = 0;
};

class VertexDeclaration final : public Resource {
 public:
  VertexDeclaration(std::shared_ptr<detail::Backend> backend, kiln::gpu::VertexLayout layout)
      : Resource(Kind::kVertexDeclaration, std::move(backend), 0), layout_(layout) {}
  const kiln::gpu::VertexLayout& layout() const { return layout_; }

 private:
  kiln::gpu::VertexLayout layout_;
};

class VertexShader final : public Resource {
 public:
  VertexShader(std::shared_ptr<detail::Backend> backend, kiln::gpu::ResourceId id)
      : Resource(Kind::kVertexShader, std::move(backend), id) {}
};

class PixelShader final : public Resource {
 public:
  PixelShader(std::shared_ptr<detail::Backend> backend, kiln::gpu::ResourceId id)
      : Resource(Kind::kPixelShader, std::move(backend), id) {}
};

namespace detail {

// A reference the device holds on what is bound.
template <typename T>
class Binding {
 public:
  Binding() = default;
  ~Binding() { Reset(nullptr); }
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  void Reset(T* object) {
    if (object != nullptr) {
      object->AddRef();
    }
    if (object_ != nullptr) {
      object_->Release();
    }
    object_ = object;
  }
  T* get() const { return object_; }

 private:
  T* object_ = nullptr;
};

struct DeviceState {
  ~DeviceState();

  std::shared_ptr<Backend> backend = std::make_shared<Backend>();
  // The back buffer's own reference, besides the binding.
  Surface* back_buffer = nullptr;
  Binding<Surface> render_target;
  Binding<VertexDeclaration> declaration;
  Binding<VertexShader> vertex_shader;
  Binding<PixelShader> pixel_shader;
  Binding<VertexBuffer> stream;
  uint32_t stream_offset = 0;
  uint32_t stream_stride = 0;
  kiln::gpu::BlendState blend;
  RenderStates render_states;
  kiln::gpu::SamplerState sampler;
  Binding<Texture> texture;
  kiln::gpu::FramePacer pacer;
};

// The graphics system's device, or null when drawing goes nowhere.
inline kiln::gpu::Device* BackendOf(Device* device) {
  return device->state().backend->device.get();
}

}  // namespace detail
}  // namespace console::gfx
