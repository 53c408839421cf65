/*
 * Launches shards for debris and bursts, and ages them frame by frame. SpawnDebris and SpawnBurst
 * draw random colours, headings and speeds and pass them to LaunchShard, which fills in a new
 * shard and hands it to AddEntity. From then on Shard::Update slows it, shifts its colour and
 * finally marks it with FlagDead; nothing here deletes it.
 */
#include "game/second_mode/shards.h"

#include <cmath>

#include "game/core/float_ops.h"
#include "game/core/random.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/world_state.h"

namespace starvane {
namespace {

// The base channels keep the launch colour because Update overwrites `colour` but still needs the
// original to work out its target.
void LaunchShard(Shard* shard, const Point2& position, float theta, float speed, float red,
                 float green, float blue) {
  shard->position = position;
  shard->velocity = {static_cast<float>(std::cos(static_cast<double>(theta))) * speed,
                     static_cast<float>(std::sin(static_cast<double>(theta))) * speed};
  shard->angle = theta;
  shard->colour = {red, green, blue, 1.0f};
  shard->life = GetSecondModeTuning().shards.life;
  shard->baseRed = red;
  shard->baseGreen = green;
  shard->baseBlue = blue;
  AddEntity(shard);
}

// Closes the fraction `ease` of the gap to the target: from 0.2 towards 1.0, an ease of 0.25 gives
// 0.4.
float EaseChannel(float colour, float base, float v, float whiteHeat, float ease) {
  const float target = std::fma(base, v, whiteHeat);
  return std::fma(target - colour, ease, colour);
}

}  // namespace

int32_t Shard::GetShape(const Point2** points) {
  *points = nullptr;
  return 0;
}

float Shard::GetRadius() {
  return GetSecondModeTuning().shards.radius;
}

void Shard::Update() {
  const ShardTuning& k = GetSecondModeTuning().shards;
  velocity.x = velocity.x * k.friction;
  velocity.y = velocity.y * k.friction;
  life = life - WorldFrameStep;
  const float speed =
      static_cast<float>(std::sqrt(std::fma(velocity.y, velocity.y, velocity.x * velocity.x)));
  const float g = speed * k.glowScale;
  const float v = ClampBelow(g, 1.0f, 1.0f);
  // Heat comes from the unclamped g, since v stops at 1 and would hide higher speeds. Cubing keeps
  // the white for the fastest shards: a heat of 0.5 adds only 0.125 of heatWhite.
  const float heat =
      ClampBelow(ClampAbove((g - k.heatStart) * k.heatScale, 0.0f, 0.0f), 1.0f, 1.0f);
  const float whiteHeat = k.heatWhite * (heat * heat * heat);
  colour.r = EaseChannel(colour.r, baseRed, v, whiteHeat, k.glowScale);
  colour.g = EaseChannel(colour.g, baseGreen, v, whiteHeat, k.glowScale);
  colour.b = EaseChannel(colour.b, baseBlue, v, whiteHeat, k.glowScale);
  if (life <= 0.0f || g < k.minGlow) {
    flags |= FlagDead;
  }
}

void RandomShardColour(float* red, float* green, float* blue) {
  const ShardTuning& k = GetSecondModeTuning().shards;
  const int32_t i = RandomPaletteIndex();
  *red = k.red[i];
  *green = k.green[i];
  *blue = k.blue[i];
}

void SpawnDebris(const Point2& position, int32_t count, float speedScale) {
  const ShardTuning& k = GetSecondModeTuning().shards;
  const float fullTurn = GetSecondModeTuning().world.fullTurn;
  float red, green, blue;
  RandomShardColour(&red, &green, &blue);
  for (int32_t ring = 0; ring < 3; ++ring) {
    // The step is squared below, so the random part of the speed grows as 1, 4 and 9. With a
    // debrisRingStep of 1 and a speedScale of 2, speeds start at 1 and reach towards 3, 9 and 19.
    const float step = static_cast<float>(ring + 1) * k.debrisRingStep;
    for (int32_t n = 0; n < count; ++n) {
      Shard* shard = new Shard;
      // At the shard cap the spray just comes out thinner.
      if (shard == nullptr) {
        continue;
      }
      const float a = RandomFloat(1.0f);
      const float c = RandomFloat(1.0f);
      const float speed = std::fma(a * speedScale, step * step, 1.0f);
      LaunchShard(shard, position, c * fullTurn, speed, red, green, blue);
    }
  }
}

void SpawnBurst(const Entity& entity, int32_t count, float speedScale) {
  const float base = GetSecondModeTuning().shards.burstBase;
  const float fullTurn = GetSecondModeTuning().world.fullTurn;
  for (int32_t n = 0; n < count; ++n) {
    const float a = RandomFloat(1.0f);
    Shard* shard = new Shard;
    if (shard == nullptr) {
      continue;
    }
    // burstBase sets both the darkest grey and the lowest speed: 0.5 gives greys from 0.5 up
    // towards 1.
    const float grey = std::fma(a, base, base);
    const float b = RandomFloat(1.0f);
    const float c = RandomFloat(1.0f);
    const float speed = std::fma(b, speedScale, base);
    LaunchShard(shard, entity.position, c * fullTurn, speed, grey, grey, grey);
  }
}

}  // namespace starvane
