// Values and records of the console graphics device: result codes, formats, the
// presentation block, vertex-declaration elements.
#pragma once

#include <cstdint>

namespace console::gfx {

// Results: negative values are failures.
constexpr int32_t kResultOk = 0;
constexpr int32_t kErrorInvalidCall = static_cast<int32_t>(0x80070057u);
constexpr int32_t kErrorNotAvailable = static_cast<int32_t>(0x80004005u);

// The one surface and texture format: 32-bit ARGB.
constexpr uint32_t kFormatArgb8 = 0x18280186;

// DrawVertices primitive: a quad list, every four vertices one quad.
constexpr uint32_t kPrimitiveQuadList = 13;

// Clear flags: bit 0 clears the colour; the depth and stencil bits (2 and 4, and 8) have
// nothing to clear, as the device keeps neither.
constexpr uint32_t kClearTarget = 1;

// CreateTexture's type argument: a 2-D texture, the only kind.
constexpr uint32_t kTextureType2D = 3;

// The presentation block of CreateDevice: 32 words.
struct PresentParameters {
  uint32_t back_buffer_width = 0;
  uint32_t back_buffer_height = 0;
  uint32_t back_buffer_format = 0;
  uint32_t back_buffer_count = 0;
  // 0: one sample per pixel, 1: two, 2: four.
  uint32_t multisample_type = 0;
  uint32_t reserved_5_to_12[8] = {};
  // 1: present once per vertical blank (the device always does).
  uint32_t presentation_interval = 0;
  uint32_t reserved_14_to_31[18] = {};
};
static_assert(sizeof(PresentParameters) == 128);

// The 12-byte block of CreateSurface; all zero, nothing in it is read.
struct SurfaceParameters {
  uint32_t words[3] = {};
};

// One element of a vertex declaration; a list ends with stream kDeclarationEndStream and
// type kDeclarationEndType.
struct VertexElement {
  uint16_t stream = 0;
  uint16_t offset = 0;
  uint32_t type = 0;
  uint8_t method = 0;
  uint8_t usage = 0;
  uint8_t usage_index = 0;
  uint8_t pad = 0;
};
static_assert(sizeof(VertexElement) == 12);

constexpr uint16_t kDeclarationEndStream = 0x00FF;
constexpr uint32_t kDeclarationEndType = 0xFFFFFFFF;
constexpr uint32_t kDeclarationTypeFloat2 = 0x002C23A5;
constexpr uint32_t kDeclarationTypeFloat4 = 0x001A23A6;
// Usages, and the shader input location each feeds.
constexpr uint8_t kUsagePosition = 0;      // location 0
constexpr uint8_t kUsageTextureCoord = 5;  // location 1
constexpr uint8_t kUsageColor = 10;        // location 2

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

}  // namespace console::gfx
