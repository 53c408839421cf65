/*
 * Reads float parameters from untyped pointers and fills in the records that answer parameter
 * queries. StoreClamped builds on ReadParameterValue, so effects using it share one rule for
 * refusing a write.
 */
#include "sound/effects/parameters.h"

#include <cmath>
#include <cstring>

namespace starvane {

std::optional<float> ReadParameterValue(const void* value) {
  if (value == nullptr) {
    return std::nullopt;
  }
  float v;
  std::memcpy(&v, value, sizeof(v));
  // Both comparisons in ParameterRange::Clamp are false for NaN, so it would pass through the
  // clamp unchanged if it were not stopped here.
  if (std::isnan(v)) {
    return std::nullopt;
  }
  return v;
}

int32_t AnswerFloat(console::ParameterValue* out, float value) {
  *out = console::ParameterValue{value, nullptr, 0};
  return console::kEffectOk;
}

int32_t AnswerBlock(console::ParameterValue* out, const void* block, uint32_t byte_size) {
  *out = console::ParameterValue{0.0f, block, byte_size};
  return console::kEffectOk;
}

int32_t RefuseParameter(console::ParameterValue* out) {
  *out = console::ParameterValue{};
  return console::kEffectBadParameter;
}

int32_t StoreClamped(float& field, const void* value, const ParameterRange& range) {
  const std::optional<float> v = ReadParameterValue(value);
  // A refused write leaves the field at its previous value.
  if (!v) {
    return console::kEffectBadParameter;
  }
  field = range.Clamp(*v);
  return console::kEffectOk;
}

}  // namespace starvane
