// SpringNode: a damped second-order follower that chases a target node's value, one step
// per bank update. Its state lives in the node.
#pragma once

#include <cstdint>

#include "sound/banks/sound_node.h"

namespace starvane::sound {

class SoundBank;

class SpringNode : public SoundNode {
 public:
  float GetValue() override { return position; }
  // Pulls by stiffness * (target - position) / divisor; the velocity keeps the damping
  // factor's share of itself, made again whenever the damping time changes. A divisor of
  // 0.0 leaves a non-finite state, which stays.
  void Update() override;
  int32_t GetTypeId() const override { return 5; }

  SoundBank* bank = nullptr;
  int16_t target = -1;
  int16_t stiffness = -1;
  int16_t divisor = -1;
  int16_t damping = -1;
  float position = 0.0f;
  float velocity = 0.0f;
  float lastDamping = 0.0f;
  float dampingFactor = 0.0f;
};

// Record: u32 name index, i16 target, stiffness, divisor and damping nodes. The 8 bytes of
// variables the kind reserves stay unused.
void InitSpringNode(SpringNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);

}  // namespace starvane::sound
