/*
 * Moves a position toward a target by adding a velocity at each Update, which reads all four
 * inputs afresh. The pull is not scaled by elapsed time, so the motion depends on the update rate.
 */
#include "sound/banks/kinds/spring_node.h"

#include <cmath>

#include "sound/banks/kinds/kind_support.h"
#include "sound/banks/kinds/kind_tuning.h"

namespace starvane::sound {

void SpringNode::Update() {
  const float goal = ChildValue(*bank, target);
  const float k = ChildValue(*bank, stiffness);
  const float m = ChildValue(*bank, divisor);
  const float d = ChildValue(*bank, damping);
  // The power is computed only on a change. A damping of 0.0 from the start matches the loaded
  // value, so the factor stays 0.0 and no velocity carries over.
  if (!(d == lastDamping)) {
    const SoundNodeKindTuning& tuning = GetSoundNodeKindTuning();
    lastDamping = d;
    const float exponent = (SoundTicksPerSecond() * d) * tuning.springScale;
    dampingFactor = static_cast<float>(std::pow(double{tuning.springBase}, double{exponent}));
  }
  const float pull = (k * (goal - position)) / m;
  // Velocity changes before position. With k 1, m 4, factor 0.5 and goal 8, the position goes from
  // 0 to 2, then velocity 0.5 * 2 + 1.5 = 2.5 takes it to 4.5.
  velocity = std::fma(dampingFactor, velocity, pull);
  position = position + velocity;
}

void InitSpringNode(SpringNode& node, const uint8_t* data, SoundBank& bank, uint32_t /*offset*/) {
  node.bank = &bank;
  node.target = RecordIndex(data, 4);
  node.stiffness = RecordIndex(data, 6);
  node.divisor = RecordIndex(data, 8);
  node.damping = RecordIndex(data, 10);
  node.position = 0.0f;
  node.velocity = 0.0f;
  node.lastDamping = 0.0f;
  node.dampingFactor = 0.0f;
  node.name = LoadNodeName(bank, LoadBe32(data));
}

}  // namespace starvane::sound
