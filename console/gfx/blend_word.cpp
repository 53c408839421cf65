/*
 * Turns a packed blend word into the graphics system's blend state. DecodeBlendWord cuts out six
 * fields with Field and maps each through FactorOf or OperationOf. One code without a mapping
 * fails the whole word, so the caller gets a complete state or none.
 */
#include "console/gfx/blend_word.h"

namespace console::gfx {
namespace {

using kiln::gpu::BlendFactor;
using kiln::gpu::BlendOperation;

std::optional<BlendFactor> FactorOf(uint32_t code) {
  switch (code) {
    case 0:
      return BlendFactor::kZero;
    case 1:
      return BlendFactor::kOne;
    case 6:
      return BlendFactor::kSourceAlpha;
    case 7:
      return BlendFactor::kOneMinusSourceAlpha;
    default:
      return std::nullopt;
  }
}

std::optional<BlendOperation> OperationOf(uint32_t code) {
  if (code == 0) {
    return BlendOperation::kAdd;
  }
  return std::nullopt;
}

uint32_t Field(uint32_t word, uint32_t shift, uint32_t bits) {
  // `bits` must stay below 32, as a shift by the full width is undefined; the calls here pass 3
  // and 5.
  return (word >> shift) & ((1u << bits) - 1);
}

}  // namespace

// For example, 0x07060706 yields factors 6 and 7 with operation 0, for colour and alpha alike:
// source alpha and one minus source alpha, added.
std::optional<kiln::gpu::BlendState> DecodeBlendWord(uint32_t word) {
  auto color_source = FactorOf(Field(word, 0, 5));
  auto color_operation = OperationOf(Field(word, 5, 3));
  auto color_destination = FactorOf(Field(word, 8, 5));
  auto alpha_source = FactorOf(Field(word, 16, 5));
  auto alpha_operation = OperationOf(Field(word, 21, 3));
  auto alpha_destination = FactorOf(Field(word, 24, 5));
  if (!color_source || !color_operation || !color_destination || !alpha_source ||
      !alpha_operation || !alpha_destination) {
    return std::nullopt;
  }
  kiln::gpu::BlendState state;
  state.color_source = *color_source;
  state.color_operation = *color_operation;
  state.color_destination = *color_destination;
  state.alpha_source = *alpha_source;
  state.alpha_operation = *alpha_operation;
  state.alpha_destination = *alpha_destination;
  return state;
}

}  // namespace console::gfx
