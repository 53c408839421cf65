// The blend word decoded field by field, and what each numbered state takes.
#include <gtest/gtest.h>

#include "console/gfx/blend_word.h"
#include "console/gfx/render_states.h"

namespace console::gfx {
namespace {

using kiln::gpu::BlendFactor;
using kiln::gpu::BlendState;
using kiln::gpu::SamplerState;
using kiln::gpu::TextureAddress;
using kiln::gpu::TextureFilter;

// Checks how packed blend words and numbered render and sampler states turn into the values the
// graphics layer uses, and that unsupported input is refused. Decoding yields either a whole blend
// state or nothing, while the two apply calls write into a caller's structure and report
// acceptance. Blend builds the expected result for the first table, with both alpha factors at
// kOne to match the 0x0101 in the upper half of its words.
BlendState Blend(BlendFactor color_source, BlendFactor color_destination) {
  BlendState state;
  state.color_source = color_source;
  state.color_destination = color_destination;
  state.alpha_source = BlendFactor::kOne;
  state.alpha_destination = BlendFactor::kOne;
  return state;
}

TEST(BlendWordTest, DecodesTheWordsTheTitleUses) {
  struct Case {
    uint32_t word;
    BlendState expected;
  };
  // The low byte holds the colour source and the next one the colour destination. In 0x01010706,
  // 06 gives source alpha and 07 one minus source alpha.
  const Case cases[] = {
      {0x01010101, Blend(BlendFactor::kOne, BlendFactor::kOne)},
      {0x01010106, Blend(BlendFactor::kSourceAlpha, BlendFactor::kOne)},
      {0x01010701, Blend(BlendFactor::kOne, BlendFactor::kOneMinusSourceAlpha)},
      {0x01010700, Blend(BlendFactor::kZero, BlendFactor::kOneMinusSourceAlpha)},
      {0x01010706, Blend(BlendFactor::kSourceAlpha, BlendFactor::kOneMinusSourceAlpha)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeBlendWord(c.word), c.expected) << std::hex << c.word;
  }
}

TEST(BlendWordTest, ReadsEachFieldFromItsOwnBits) {
  // Alpha fields differ from the colour ones, and bits outside the fields carry nothing.
  BlendState expected;
  // From the low byte of 0x07060001 upwards: 01 is the colour source, 00 the colour destination,
  // 06 the alpha source and 07 the alpha destination.
  expected.color_source = BlendFactor::kOne;
  expected.color_destination = BlendFactor::kZero;
  expected.alpha_source = BlendFactor::kSourceAlpha;
  expected.alpha_destination = BlendFactor::kOneMinusSourceAlpha;
  EXPECT_EQ(DecodeBlendWord(0x07060001), expected);
  // The same word with the top three bits set in the second and fourth bytes: 0x07 becomes 0xE7,
  // and the factor is still read from the low five bits.
  EXPECT_EQ(DecodeBlendWord(0xE706E001), expected);
}

TEST(BlendWordTest, RefusesFactorsAndOperationsTheDeviceLacks) {
  // An operation sits in the three bits above a source factor, so operation 1 with factor 1 makes
  // the byte 0x21. One bad field is enough to refuse the whole word.
  for (uint32_t word : {0x01010102u,     // colour source factor 2
                        0x01011F01u,     // colour destination factor 31
                        0x01010121u,     // colour operation 1
                        0x01210101u,     // alpha operation 1
                        0x05010101u}) {  // alpha destination factor 5
    EXPECT_FALSE(DecodeBlendWord(word)) << std::hex << word;
  }
}

TEST(RenderStatesTest, EachStateTakesItsValues) {
  struct Case {
    uint32_t state;
    uint32_t value;
    bool accepted;
    uint8_t color_write_mask;
  };
  // The last column is the mask after the call. A refused state leaves it at its default of 15,
  // and colour writes keep the low four bits, so 0xF0 is accepted and gives 0.
  const Case cases[] = {
      {kRenderStateDepthTest, 0, true, 15},
      {kRenderStateDepthTest, 1, false, 15},
      {kRenderStateCullMode, 0, true, 15},
      {kRenderStateCullMode, 2, false, 15},
      {kRenderStateDepthWrite, 0, true, 15},
      {kRenderStateDepthWrite, 1, false, 15},
      {kRenderStateColorWrite, 0xFFFFFFFF, true, 15},
      {kRenderStateColorWrite, 0x5, true, 5},
      {kRenderStateColorWrite, 0xF0, true, 0},
      {99, 0, false, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.state << " = " << c.value);
    // Made anew for each row, so no mask carries over from the row before.
    RenderStates states;
    EXPECT_EQ(ApplyRenderState(c.state, c.value, &states), c.accepted);
    EXPECT_EQ(states.color_write_mask, c.color_write_mask);
  }
}

TEST(RenderStatesTest, SamplerStatesSetFilteringAndAddressing) {
  SamplerState sampler;
  EXPECT_TRUE(ApplySamplerState(kSamplerStateMagFilter, 1, &sampler));
  EXPECT_TRUE(ApplySamplerState(kSamplerStateMinFilter, 1, &sampler));
  EXPECT_TRUE(ApplySamplerState(kSamplerStateAddressU, 2, &sampler));
  EXPECT_TRUE(ApplySamplerState(kSamplerStateAddressV, 2, &sampler));
  SamplerState expected{TextureFilter::kLinear, TextureFilter::kLinear, TextureAddress::kClamp,
                        TextureAddress::kClamp};
  EXPECT_EQ(sampler, expected);
  EXPECT_TRUE(ApplySamplerState(kSamplerStateAddressU, 0, &sampler));
  EXPECT_EQ(sampler.address_u, TextureAddress::kWrap);

  const SamplerState before = sampler;
  // Ranges differ by state: 1 suits a filter but not an address, and 2 suits an address but not a
  // filter. The last pair is a state number that is refused even with 0.
  for (auto [state, value] : {std::pair{kSamplerStateAddressV, 1u},
                              std::pair{kSamplerStateMagFilter, 2u}, std::pair{8u, 0u}}) {
    EXPECT_FALSE(ApplySamplerState(state, value, &sampler)) << state << " = " << value;
  }
  // Compared as a whole, so a refused call may not alter any other field either.
  EXPECT_EQ(sampler, before);
}

}  // namespace
}  // namespace console::gfx
