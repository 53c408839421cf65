// Surfaces, textures and vertex buffers, and the references that keep them.
#include <algorithm>

#include "console/gfx/device.h"
#include "console/gfx/objects.h"
#include "kiln/logging/logging.h"

namespace console::gfx {
namespace {

constexpr uint32_t kMaxSide = 8192;

bool SideAllowed(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

}  // namespace

// A resource made without a graphics system has id 0, for which backend() is null, so there is
// nothing to release. `release_backend_` is false for an id that must outlive this object.
Resource::~Resource() {
  if (kiln::gpu::Device* device = backend(); device != nullptr && release_backend_) {
    device->Release(backend_id_);
  }
}

kiln::gpu::Device* Resource::backend() const {
  return backend_id_ != 0 ? backend_->device.get() : nullptr;
}

// The last release deletes the object, so a caller must not touch it after giving up its
// reference.
void Resource::Release() {
  if (--references_ == 0) {
    delete this;
  }
}

Surface::Surface(std::shared_ptr<detail::Backend> backend, kiln::gpu::ResourceId id, uint32_t width,
                 uint32_t height, bool is_back_buffer)
    : Resource(Kind::kSurface, std::move(backend), id), width_(width), height_(height) {
  if (is_back_buffer) {
    KeepBackendResource();
  }
}

// Keeps one range, not a list: [0, 16) and then [64, 80) become [0, 80), and the gap is sent too.
// Equal ends mean that nothing waits to be sent. An empty range is replaced rather than widened,
// since merging with 0, 0 would pull the start down to 0.
void VertexBuffer::MarkWritten(uint32_t begin, uint32_t end) {
  if (written_begin_ == written_end_) {
    written_begin_ = begin;
    written_end_ = end;
  } else {
    written_begin_ = std::min(written_begin_, begin);
    written_end_ = std::max(written_end_, end);
  }
}

// Marks the bytes at once, so that a send during the lock includes them. Locks are not counted: a
// second one widens the locked range, and a single Unlock ends both.
void VertexBuffer::Lock(uint32_t begin, uint32_t end) {
  MarkWritten(begin, end);
  if (locked_) {
    lock_begin_ = std::min(lock_begin_, begin);
    lock_end_ = std::max(lock_end_, end);
  } else {
    lock_begin_ = begin;
    lock_end_ = end;
    locked_ = true;
  }
}

void VertexBuffer::Unlock() {
  if (locked_) {
    // Marked again because SendWritten may have run during the lock and moved the range past these
    // bytes. What the holder wrote after that send would otherwise not reach the backend.
    MarkWritten(lock_begin_, lock_end_);
    locked_ = false;
  }
}

// Sends the waiting bytes below `end` and keeps the rest. With [0, 64) written and `end` 48, bytes
// 0 to 47 go out and [48, 64) waits; a later call with 64 sends those and empties the range.
// Without a backend the range moves on just the same.
void VertexBuffer::SendWritten(uint32_t end) {
  if (written_begin_ >= std::min(end, written_end_)) {
    return;
  }
  const uint32_t send_end = std::min(end, written_end_);
  if (kiln::gpu::Device* device = backend()) {
    device->UpdateVertexBuffer(
        backend_id(), written_begin_,
        std::span<const uint8_t>(memory_.data() + written_begin_, send_end - written_begin_));
  }
  written_begin_ = send_end;
  if (written_begin_ >= written_end_) {
    written_begin_ = written_end_ = 0;
  }
}

void ReleaseResource(Resource* resource) {
  if (resource != nullptr) {
    resource->Release();
  }
}

Surface* CreateSurface(Device* device, uint32_t width, uint32_t height, uint32_t format,
                       uint32_t multisample, const SurfaceParameters*) {
  // Values 0, 1 and 2 give 1, 2 and 4 samples; a count of 0 marks any other value for refusal
  // below.
  const uint32_t samples = multisample == 0 ? 1 : multisample == 1 ? 2 : multisample == 2 ? 4 : 0;
  if (!SideAllowed(width, height) || format != kFormatArgb8 || samples == 0) {
    KILN_LOG_ERROR(detail::GfxLog(),
                   "CreateSurface: no surface of {} x {}, format {:08X}, multisample {}", width,
                   height, format, multisample);
    return nullptr;
  }
  kiln::gpu::ResourceId id = 0;
  // With no backend the surface is still made, with id 0. With one, id 0 means that creation
  // failed.
  if (kiln::gpu::Device* backend = detail::BackendOf(device)) {
    id = backend->CreateRenderTarget(width, height, samples);
    if (id == 0) {
      return nullptr;
    }
  }
  return new Surface(device->state().backend, id, width, height, false);
}

Texture* CreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t depth,
                       uint32_t levels, uint32_t, uint32_t format, uint32_t, uint32_t type) {
  if (!SideAllowed(width, height) || depth != 1 || levels != 1 || format != kFormatArgb8 ||
      type != kTextureType2D) {
    KILN_LOG_ERROR(detail::GfxLog(),
                   "CreateTexture: no texture of {} x {} x {}, {} levels, format {:08X}, type {}",
                   width, height, depth, levels, format, type);
    return nullptr;
  }
  kiln::gpu::ResourceId id = 0;
  if (kiln::gpu::Device* backend = detail::BackendOf(device)) {
    id = backend->CreateTexture(width, height);
    if (id == 0) {
      return nullptr;
    }
  }
  return new Texture(device->state().backend, id, width, height);
}

VertexBuffer* CreateVertexBuffer(Device* device, uint32_t length, uint32_t, uint32_t) {
  if (length == 0) {
    KILN_LOG_ERROR(detail::GfxLog(), "CreateVertexBuffer: a buffer of 0 bytes");
    return nullptr;
  }
  kiln::gpu::ResourceId id = 0;
  if (kiln::gpu::Device* backend = detail::BackendOf(device)) {
    id = backend->CreateVertexBuffer(length);
    if (id == 0) {
      return nullptr;
    }
  }
  return new VertexBuffer(device->state().backend, id, length);
}

void* LockVertexBuffer(VertexBuffer* buffer, uint32_t offset, uint32_t length, uint32_t) {
  // The sum is taken in 64 bits: offset 16 with length 0xFFFFFFF8 would wrap to 8 in 32 bits and
  // pass the check.
  if (buffer == nullptr || offset >= buffer->length() ||
      (length != 0 && uint64_t(offset) + length > buffer->length())) {
    KILN_LOG_ERROR(detail::GfxLog(), "LockVertexBuffer: bytes {} to {} are outside the buffer",
                   offset, uint64_t(offset) + length);
    return nullptr;
  }
  // Length 0 locks everything from `offset` to the end of the buffer.
  const uint32_t end = length == 0 ? buffer->length() : offset + length;
  buffer->Lock(offset, end);
  return buffer->data() + offset;
}

void UnlockVertexBuffer(VertexBuffer* buffer) {
  if (buffer != nullptr) {
    buffer->Unlock();
  }
}

}  // namespace console::gfx
