// Set-up the first-mode benchmarks share: the tuning, font and textures the build packed,
// the display on the null graphics system, the particle pool and the object grids; the
// scenes they build (a ship nothing can kill, the late swarm) and the figures they print.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/title_data.h"
#include "game/objects/game_object.h"
#include "game/objects/player_ship.h"

namespace starvane {

using BenchClock = std::chrono::steady_clock;

// Binds everything once; the world is left playing the first mode on pad 0.
void SetUpBenchWorld();
// The packed title data the world was bound from.
const TitleData& BenchTitleData();

// A live ship at the centre that nothing can kill.
PlayerShip* MakeBenchShip();
// Point `k` of `count` on a spiral of `radius` round (cx, cy).
Point2 Spiral(int32_t k, int32_t count, float radius, float cx = 0.0f, float cy = 0.0f);
// Clears the materialising state, so the object acts from its first tick.
void Materialise(GameObject& object);

// The late first-mode swarm: a ship nothing can kill among chains (a head and its body
// each), Seekers, Hoppers, ShotEvaders, shot deflectors showing their marks and active
// attractors, with shots in flight and shatter effects flying apart; the director deep
// in its late tiers.
struct LateSwarm {
  int32_t chains = 30;
  int32_t seekers = 100;
  int32_t hoppers = 40;
  int32_t evaders = 20;
  int32_t deflectors = 10;
  int32_t attractors = 6;
  int32_t shots = 60;
  int32_t shatters = 100;
};
// Deletes every object and builds `swarm`; returns its ship.
PlayerShip* BuildLateSwarm(const LateSwarm& swarm);
// Actors on the actor list.
int32_t ActorCount();

// One frame of the first mode's world (director, purge, ship and object ticks, collisions)
// and the drawing of its objects, each part timed on its own.
struct WorldFramePhases {
  std::vector<double> director, purge, ticks, collisions, draw, total;
  // Every part's figures, and the whole frame's as "step".
  void Report(benchmark::State& state) const;
};
void TimedWorldFrame(WorldFramePhases& phases);

// Microseconds from `mark` to now; `mark` moves to now.
double MicrosSince(BenchClock::time_point& mark);
// Mean, 99th percentile and maximum of `samples` as counters "<name>_mean_us" and so on.
void ReportSamples(benchmark::State& state, const std::string& name, std::vector<double> samples);

}  // namespace starvane
