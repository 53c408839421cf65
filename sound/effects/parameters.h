// Parameter handling shared by the effect classes: ranges with their clamp, reading a
// written value, and the answers GetParameter gives.
#pragma once

#include <cstdint>
#include <optional>

#include "console/audio/audio_effect.h"

namespace starvane {

// A closed range of a parameter; both limits belong to it.
struct ParameterRange {
  float lower = 0.0f;
  float upper = 0.0f;

  float Clamp(float value) const {
    if (value <= lower) {
      return lower;
    }
    return value >= upper ? upper : value;
  }
  bool Contains(float value) const { return value >= lower && value <= upper; }
};

// The range of parameters that run from 0.0 to 1.0.
constexpr ParameterRange kUnitRange{0.0f, 1.0f};

// The f32 a float parameter write points at; none when the pointer is null or the value
// is NaN, which every effect refuses: it has no place in a range and would silence what
// it reaches. Infinities pass, and a clamp brings them to a limit.
std::optional<float> ReadParameterValue(const void* value);

// {value, 0}; returns kEffectOk.
int32_t AnswerFloat(console::ParameterValue* out, float value);
// {block, size in bytes}; returns kEffectOk.
int32_t AnswerBlock(console::ParameterValue* out, const void* block, uint32_t byte_size);
// Zeroes the record; returns kEffectBadParameter.
int32_t RefuseParameter(console::ParameterValue* out);

// Clamps a written value into `range` and stores it; refuses a missing or NaN value.
int32_t StoreClamped(float& field, const void* value, const ParameterRange& range);

}  // namespace starvane
