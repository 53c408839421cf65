/*
 * Holds the code the effect classes share: building an EffectFrame from a mixer buffer, reference
 * counting, the fixed answers to GetInfo and GetInit, and the enable switch. A SwitchedEffect
 * opens its frame through OpenFrame, which tests its own switch and then the global bypass before
 * it touches the buffer.
 */
#include "sound/effects/effect_base.h"

#include "sound/effects/parameters.h"

namespace starvane {

EffectFrame DescribeFrame(console::AudioBuffer* input) {
  console::AudioBufferDescriptor descriptor;
  console::AudioGetBufferDescriptor(input, &descriptor);
  // The frame borrows the descriptor's sample pointer, so an effect's writes land directly in that
  // memory.
  return EffectFrame{descriptor.samples, descriptor.channel_count};
}

bool EffectsBypassed() {
  return console::EffectBypass != 0;
}

std::optional<EffectFrame> OpenFrameUnlessBypassed(console::AudioBuffer* input) {
  if (EffectsBypassed()) {
    return std::nullopt;
  }
  return DescribeFrame(input);
}

uint32_t CountedEffect::AddRef() {
  return ++reference_count_;
}

uint32_t CountedEffect::Release() {
  return --reference_count_;
}

int32_t CountedEffect::GetInfo(console::EffectInfo* info) {
  // Every title effect works in place; `unused` stays as the caller set it.
  info->buffer_mode = 1;
  info->count = 1;
  info->reserved = 0;
  return console::kEffectOk;
}

int32_t CountedEffect::GetInit(uint32_t* init_word) {
  *init_word = init_word_;
  return console::kEffectOk;
}

std::optional<EffectFrame> SwitchedEffect::OpenFrame(console::AudioBuffer* input) const {
  if (!enabled_) {
    return std::nullopt;
  }
  return OpenFrameUnlessBypassed(input);
}

int32_t SwitchedEffect::SetSwitch(const void* value) {
  const std::optional<float> v = ReadParameterValue(value);
  // An unreadable value leaves the switch as it was.
  if (!v) {
    return console::kEffectBadParameter;
  }
  enabled_ = *v != 0.0f;
  return console::kEffectOk;
}

int32_t SwitchedEffect::GetSwitch(console::ParameterValue* out) const {
  return AnswerFloat(out, enabled_ ? 1.0f : 0.0f);
}

}  // namespace starvane
