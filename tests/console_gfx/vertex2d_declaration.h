// The vertex layout the device's tests draw with.
#pragma once

#include "console/gfx/gfx_types.h"

namespace console::gfx::testing {

// Vertex2D: position, texture coordinate, colour as four floats.
constexpr VertexElement kVertex2D[] = {
    {0, 0, kDeclarationTypeFloat2, 0, kUsagePosition, 0, 0},
    {0, 8, kDeclarationTypeFloat2, 0, kUsageTextureCoord, 0, 0},
    {0, 16, kDeclarationTypeFloat4, 0, kUsageColor, 0, 0},
    {kDeclarationEndStream, 0, kDeclarationEndType, 0, 0, 0, 0},
};

}  // namespace console::gfx::testing
