// The particle pulls eight particles at a time. Every lane does the scalar path's
// operations in the same order, and a term a lane skips leaves its velocity as it was, so
// the result is bit for bit the scalar one.
#include <algorithm>

#include "game/effects/avx2_lanes.h"
#include "game/effects/particle_pulls.h"

namespace starvane {
namespace {

using avx2::ClampBelow8;
using avx2::Negate;
using avx2::Set;
using avx2::Where;

struct Lanes {
  __m256 x, y, vx, vy;
  __m256 free;  // all bits set where the particle is pulled at all
};

STARVANE_AVX2 __m256 SquaredLength(__m256 x, __m256 y) {
  return _mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y));
}

STARVANE_AVX2 void Attract(Lanes& l, Point2 a, const ParticlePullTuning& t) {
  const __m256 dx = _mm256_sub_ps(Set(a.x), l.x), dy = _mm256_sub_ps(Set(a.y), l.y);
  const __m256 q = SquaredLength(dx, dy);
  const __m256 f = ClampBelow8(_mm256_div_ps(Set(t.attractPull), q), t.unit, t.capValue);
  const __m256 wx = _mm256_add_ps(dx, _mm256_mul_ps(f, _mm256_sub_ps(dy, dx)));
  const __m256 wy = _mm256_add_ps(dy, _mm256_mul_ps(f, _mm256_sub_ps(Negate(dx), dy)));
  const __m256 length = _mm256_sqrt_ps(SquaredLength(wx, wy));
  const __m256 acts = _mm256_and_ps(l.free, _mm256_cmp_ps(q, Set(1.0f), _CMP_NLT_UQ));
  l.vx = Where(acts, _mm256_add_ps(l.vx, _mm256_div_ps(_mm256_mul_ps(f, wx), length)), l.vx);
  l.vy = Where(acts, _mm256_add_ps(l.vy, _mm256_div_ps(_mm256_mul_ps(f, wy), length)), l.vy);
}

STARVANE_AVX2 void Repel(Lanes& l, const ParticleRepulsion& r, const ParticlePullTuning& t) {
  const __m256 dx = _mm256_sub_ps(Set(r.x), l.x), dy = _mm256_sub_ps(Set(r.y), l.y);
  const __m256 d = _mm256_sqrt_ps(SquaredLength(dx, dy));
  const __m256 f = ClampBelow8(_mm256_div_ps(Set(t.repelNumerator), d), t.unit, t.capValue);
  const __m256 kf = _mm256_mul_ps(Set(r.strength), f);
  const __m256 acts = _mm256_and_ps(l.free, _mm256_cmp_ps(d, Set(1.0f), _CMP_NLT_UQ));
  l.vx = Where(acts, _mm256_sub_ps(l.vx, _mm256_div_ps(_mm256_mul_ps(kf, dx), d)), l.vx);
  l.vy = Where(acts, _mm256_sub_ps(l.vy, _mm256_div_ps(_mm256_mul_ps(kf, dy), d)), l.vy);
}

STARVANE_AVX2 void Sweep(Lanes& l, const ParticleSweep& s, const ParticlePullTuning& t,
                         float push) {
  const __m256 dx = _mm256_sub_ps(Set(s.x), l.x), dy = _mm256_sub_ps(Set(s.y), l.y);
  const __m256 q = SquaredLength(dx, dy);
  const __m256 root = _mm256_sqrt_ps(q);
  const __m256 ux = _mm256_div_ps(dx, root), uy = _mm256_div_ps(dy, root);
  const __m256 c = Set(s.cosine), sn = Set(s.sine);
  const __m256 turn = _mm256_sub_ps(_mm256_mul_ps(c, uy), _mm256_mul_ps(sn, ux));
  const __m256 side =
      Where(_mm256_cmp_ps(turn, Set(0.0f), _CMP_GT_OQ), Set(t.deflectSideFactor), Set(1.0f));
  const __m256 px = _mm256_mul_ps(uy, side), py = _mm256_mul_ps(Negate(ux), side);
  const __m256 length = _mm256_sqrt_ps(SquaredLength(px, py));
  const __m256 ahead = Negate(_mm256_add_ps(_mm256_mul_ps(c, ux), _mm256_mul_ps(sn, uy)));
  const __m256 inReach = _mm256_and_ps(_mm256_cmp_ps(q, Set(1.0f), _CMP_GE_OQ),
                                       _mm256_cmp_ps(q, Set(t.deflectReachSquared), _CMP_LT_OQ));
  const __m256 acts = _mm256_and_ps(_mm256_and_ps(l.free, inReach),
                                    _mm256_cmp_ps(ahead, Set(t.deflectCone), _CMP_GT_OQ));
  const __m256 k = Set(push);
  l.vx = Where(acts, _mm256_add_ps(l.vx, _mm256_div_ps(_mm256_mul_ps(k, px), length)), l.vx);
  l.vy = Where(acts, _mm256_add_ps(l.vy, _mm256_div_ps(_mm256_mul_ps(k, py), length)), l.vy);
}

}  // namespace

STARVANE_AVX2 void ApplyParticlePullsAvx2(Particle* particles, int32_t count,
                                          const ParticleWells& wells, const ParticlePullTuning& t,
                                          float push) {
  for (int32_t base = 0; base < count; base += 8) {
    Particle* group = particles + base;
    const int32_t n = std::min(8, count - base);
    // Lanes past the end stay at rest and are not pulled.
    alignas(32) float xs[8] = {}, ys[8] = {}, vxs[8] = {}, vys[8] = {};
    alignas(32) int32_t free[8] = {};
    for (int32_t k = 0; k < n; ++k) {
      xs[k] = group[k].x;
      ys[k] = group[k].y;
      vxs[k] = group[k].vx;
      vys[k] = group[k].vy;
      free[k] = (group[k].flags & ParticleIgnoreWells) == 0 ? -1 : 0;
    }
    Lanes l{_mm256_load_ps(xs), _mm256_load_ps(ys), _mm256_load_ps(vxs), _mm256_load_ps(vys),
            _mm256_castsi256_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(free)))};
    for (int32_t i = 0; i < wells.attractionCount; ++i) {
      Attract(l, wells.attraction[i], t);
    }
    for (int32_t i = 0; i < wells.repulsionCount; ++i) {
      Repel(l, wells.repulsion[i], t);
    }
    for (const ParticleSweep& sweep : wells.sweeps) {
      Sweep(l, sweep, t, push);
    }
    _mm256_store_ps(vxs, l.vx);
    _mm256_store_ps(vys, l.vy);
    for (int32_t k = 0; k < n; ++k) {
      group[k].vx = vxs[k];
      group[k].vy = vys[k];
    }
  }
}

}  // namespace starvane
