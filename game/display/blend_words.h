// The blend words and clear flags the title draws with (console/gfx/blend_word.h decodes
// them).
#pragma once

#include <cstdint>

namespace starvane {

constexpr uint32_t kBlendAdd = 0x01010101;            // one, one
constexpr uint32_t kBlendAlphaAdd = 0x01010106;       // source alpha, one
constexpr uint32_t kBlendPremultiplied = 0x01010701;  // one, one minus source alpha
constexpr uint32_t kBlendDarken = 0x01010700;         // zero, one minus source alpha
constexpr uint32_t kBlendAlpha = 0x01010706;          // source alpha, one minus source alpha

// Colour, depth and stencil: everything a clear can name.
constexpr uint32_t kClearAll = 15;

}  // namespace starvane
