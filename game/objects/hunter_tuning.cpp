// The binding of the Hopper, ShotEvader and Divider tuning.
#include <string>

#include "game/objects/object_tuning.h"

namespace starvane {
namespace {

// DrawShapeWalk joins points two at a time, so a count of 6 gives 3 separate line segments; with
// an odd count the last point would go undrawn.
constexpr size_t kHopperPoints = 6;
constexpr size_t kEvaderPoints = 16;
constexpr size_t kDividerPoints = 12;
constexpr size_t kPiecePoints = 12;

}  // namespace

// Fills the hopper, evader and divider sections of `t` and leaves its other sections alone. It
// also reads from `t`: the kills section has to be bound before this call, because a divider value
// is copied out of it.
void BindHunterKinds(const TitleData& data, ObjectTuning& t) {
  auto f = [&data](const std::string& name) { return data.GetFloat(name); };

  const std::string hopper = "objects.hopper.";
  t.hopper.scale = f(hopper + "scale");
  t.hopper.radius = f(hopper + "radius");
  t.hopper.leapJitter = f(hopper + "leap_jitter");
  t.hopper.leapSpeed = f(hopper + "leap_speed");
  t.hopper.leapInterval = f(hopper + "leap_interval");
  t.hopper.killRadiusSquared = f(hopper + "kill_radius_squared");
  t.hopper.explosionSpeed = f(hopper + "explosion_speed");
  // This key lies outside the hopper's prefix, so a change to "font.half" in the title data also
  // changes the hopper's spin chance.
  t.hopper.spinChance = f("font.half");
  t.hopper.shape = data.GetPoints(hopper + "shape", kHopperPoints);

  const std::string evader = "objects.shot_evader.";
  t.evader.radius = f(evader + "radius");
  t.evader.wallBounce = f(evader + "wall_bounce");
  t.evader.dodgeKnee = f(evader + "dodge_knee");
  t.evader.dodgeSlope = f(evader + "dodge_slope");
  t.evader.dodgeFloor = f(evader + "dodge_floor");
  t.evader.dodgeAccel = f(evader + "dodge_accel");
  t.evader.wanderPush = f(evader + "wander_push");
  t.evader.wanderTime = f(evader + "wander_time");
  t.evader.seekDistance = f(evader + "seek_distance");
  t.evader.seekAccel = f(evader + "seek_accel");
  t.evader.friction = f(evader + "friction");
  t.evader.spin = f(evader + "spin");
  t.evader.shape = data.GetPoints(evader + "shape", kEvaderPoints);

  // Four values are the attractor's own, which the divider shares.
  const std::string divider = "objects.divider.";
  const std::string attractor = "objects.attractor.";
  // Copied from the kills section and not read from the data, so it follows whatever
  // explosionSpeed holds at this moment; binding the kills later would not update it.
  t.divider.radius = t.kills.explosionSpeed;
  t.divider.stopDistance = f(divider + "stop_distance");
  t.divider.accel = f(divider + "accel");
  t.divider.damping = f(divider + "damping");
  t.divider.rockStep = f(divider + "rock_step");
  t.divider.splitAngleUnit = f(divider + "split_angle_unit");
  t.divider.splitAngleFactor = f(attractor + "third_ring_angle_factor");
  t.divider.launchSpeed = f(divider + "launch_speed");
  t.divider.pieceScale = f(divider + "piece_scale");
  t.divider.pieceRadius = f(divider + "piece_radius");
  // Read under the attractor's prefix, like splitAngleFactor and pieceDamping, so retuning the
  // attractor in the data moves these divider values too.
  t.divider.pieceRed = f(attractor + "initial_green");
  t.divider.pieceAccel = f(divider + "piece_accel");
  t.divider.loopPush = f(divider + "loop_push");
  t.divider.pieceDamping = f(attractor + "swirl_blend");
  t.divider.shape = data.GetPoints(divider + "shape", kDividerPoints);
  t.divider.pieceShape = data.GetPoints(divider + "piece_shape", kPiecePoints);
}

}  // namespace starvane
