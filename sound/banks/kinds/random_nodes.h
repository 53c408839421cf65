// The random kinds: integers and floats drawn when a cue program asks, between bounds from
// two nodes or from the record, all from one generator that every bank shares.
#pragma once

#include <cstdint>

#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

// One step of the shared generator, SoundRandomState = (state + 99923) * 72649 modulo
// 2^32; the new state is the number drawn.
uint32_t NextSoundRandom();

// The integer kinds. Op 0 draws a value, op 1 a value other than the current one (two
// possible values alternate without a draw); other ops do nothing. Equal bounds give that
// bound without a draw.
class IntegerRandomNode : public SlotNode {
 public:
  float GetValue() override { return static_cast<float>(static_cast<int32_t>(SlotWord(0))); }

 protected:
  void Draw(uint16_t op, int32_t low, int32_t high);

 private:
  int32_t DrawOne(int32_t low, int32_t high);

  // A range of all 2^32 values cannot be reduced; the divide trap is reported once per node
  // and the state is taken as it is.
  uint8_t trapReported = 0;
};

// Bounds from nodes A and B, rounded to integers (0 and 1 when -1), in either order.
class RandomIntNode : public IntegerRandomNode {
 public:
  void Trigger(uint16_t op) override;
  int32_t GetTypeId() const override { return 7; }

  int16_t a = -1;
  int16_t b = -1;
};

class FixedRandomIntNode : public IntegerRandomNode {
 public:
  void Trigger(uint16_t op) override { Draw(op, low, high); }
  int32_t GetTypeId() const override { return 8; }

  int32_t low = 0;
  int32_t high = 0;
};

// The float kinds: op 0 draws low + (high - low) * a unit fraction; other ops do nothing.
class FloatRandomNode : public SlotNode {
 public:
  float GetValue() override { return SlotFloat(0); }

 protected:
  void Draw(float low, float high);
};

// Bounds from nodes A and B (0.0 and 1.0 when -1), in either order.
class RandomFloatNode : public FloatRandomNode {
 public:
  void Trigger(uint16_t op) override;
  int32_t GetTypeId() const override { return 9; }

  int16_t a = -1;
  int16_t b = -1;
};

class FixedRandomFloatNode : public FloatRandomNode {
 public:
  void Trigger(uint16_t op) override;
  int32_t GetTypeId() const override { return 10; }

  float low = 0.0f;
  float high = 0.0f;
};

// Records: u32 name index, then i16 A and B (the node kinds) or the two bounds at offsets 4
// and 8 (the fixed kinds), stored lower first. Every kind starts at 0.
void InitRandomIntNode(RandomIntNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);
void InitFixedRandomIntNode(FixedRandomIntNode& node, const uint8_t* data, SoundBank& bank,
                            uint32_t offset);
void InitRandomFloatNode(RandomFloatNode& node, const uint8_t* data, SoundBank& bank,
                         uint32_t offset);
void InitFixedRandomFloatNode(FixedRandomFloatNode& node, const uint8_t* data, SoundBank& bank,
                              uint32_t offset);

}  // namespace starvane::sound
