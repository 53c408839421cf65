// The one vertex format of all drawing: position, texture coordinate and colour, 32 bytes.
#pragma once

#include <array>

#include "console/gfx/gfx_types.h"

namespace starvane {

struct Vertex2D {
  float x, y;  // units set by the view constants
  float u, v;
  float r, g, b, a;
};
static_assert(sizeof(Vertex2D) == 32);

constexpr uint32_t kVertex2DStride = sizeof(Vertex2D);

// The declaration of Vertex2D on stream 0, ended by the end element.
inline constexpr std::array<console::gfx::VertexElement, 4> kVertex2DElements = {{
    {0, 0, console::gfx::kDeclarationTypeFloat2, 0, console::gfx::kUsagePosition, 0, 0},
    {0, 8, console::gfx::kDeclarationTypeFloat2, 0, console::gfx::kUsageTextureCoord, 0, 0},
    {0, 16, console::gfx::kDeclarationTypeFloat4, 0, console::gfx::kUsageColor, 0, 0},
    {console::gfx::kDeclarationEndStream, 0, console::gfx::kDeclarationEndType, 0, 0, 0, 0},
}};

}  // namespace starvane
