// The object terms of eight neighbouring points at once. Every lane does the scalar
// form's operations in the same order (IEEE products, sums, fused multiply-adds, division
// and square root round the same way), and a term a lane skips leaves its velocity as it
// was, so the result is bit for bit the scalar one.
#include "game/effects/avx2_lanes.h"
#include "game/effects/grid_forces.h"

namespace starvane {
namespace {

using avx2::ClampBelow8;
using avx2::Negate;
using avx2::Set;

struct Lanes {
  __m256 x, y, vx, vy;
};

// Adds (kx, ky) x factor to the velocity of the lanes in `mask`.
STARVANE_AVX2 void AddWhere(Lanes& l, __m256 mask, __m256 kx, __m256 ky, __m256 factor) {
  l.vx = avx2::Where(mask, _mm256_fmadd_ps(kx, factor, l.vx), l.vx);
  l.vy = avx2::Where(mask, _mm256_fmadd_ps(ky, factor, l.vy), l.vy);
}

}  // namespace

STARVANE_AVX2 void ApplyObjectTermsAvx2(GridPoint* points, const GridInfluences& in,
                                        const GridTuning& t) {
  alignas(32) float xs[8], ys[8], vxs[8], vys[8];
  for (int k = 0; k < 8; ++k) {
    xs[k] = points[k].x;
    ys[k] = points[k].y;
    vxs[k] = points[k].vx;
    vys[k] = points[k].vy;
  }
  Lanes l{_mm256_load_ps(xs), _mm256_load_ps(ys), _mm256_load_ps(vxs), _mm256_load_ps(vys)};
  const __m256 one = Set(1.0f);
  struct Offset {
    __m256 dx, dy, d2;
  };
  auto offset = [&](float ox, float oy) STARVANE_AVX2 {
    const __m256 dx = _mm256_sub_ps(Set(ox), l.x);
    const __m256 dy = _mm256_sub_ps(Set(oy), l.y);
    return Offset{dx, dy, _mm256_fmadd_ps(dy, dy, _mm256_mul_ps(dx, dx))};
  };

  for (int32_t k = 0; k < in.pullingCount; ++k) {
    const GridPull& a = in.pulling[k];
    const Offset o = offset(a.x, a.y);
    const __m256 dist = _mm256_sqrt_ps(o.d2);
    const __m256 near = _mm256_cmp_ps(dist, one, _CMP_GE_OQ);
    const __m256 r = _mm256_div_ps(one, dist);
    const __m256 f =
        ClampBelow8(_mm256_mul_ps(Set(t.attractorReach), r), t.attractorCap, t.attractorCapValue);
    const __m256 s = Set(a.strength);
    AddWhere(l, near, _mm256_mul_ps(_mm256_mul_ps(r, o.dx), s),
             _mm256_mul_ps(_mm256_mul_ps(r, o.dy), s), f);
  }
  for (int32_t k = 0; k < in.pushingCount; ++k) {
    const Offset o = offset(in.pushing[k].x, in.pushing[k].y);
    const __m256 dist = _mm256_sqrt_ps(o.d2);
    const __m256 near = _mm256_cmp_ps(dist, one, _CMP_GE_OQ);
    const __m256 r = _mm256_div_ps(one, dist);
    const __m256 f = ClampBelow8(_mm256_mul_ps(Set(t.arenaMaxY), r), t.repelCap, t.repelCapValue);
    AddWhere(l, near, Negate(_mm256_mul_ps(r, o.dx)), Negate(_mm256_mul_ps(r, o.dy)), f);
  }
  auto constant = [&](const Point2& at, float size) STARVANE_AVX2 {
    const Offset o = offset(at.x, at.y);
    const __m256 dist = _mm256_sqrt_ps(o.d2);
    const __m256 near = _mm256_cmp_ps(dist, one, _CMP_GE_OQ);
    const __m256 r = _mm256_div_ps(one, dist);
    AddWhere(l, near, _mm256_mul_ps(o.dx, r), _mm256_mul_ps(o.dy, r), Set(size));
  };
  if (in.hasSpawningShip) {
    constant(in.spawningShip, t.spawnPull);
  }
  if (in.hasBomb) {
    constant(in.bomb, -t.bombPush);
  }
  if (in.hasPushingShip) {
    const Offset o = offset(in.pushingShip.x, in.pushingShip.y);
    const __m256 inside = _mm256_and_ps(_mm256_cmp_ps(o.d2, one, _CMP_GT_OQ),
                                        _mm256_cmp_ps(o.d2, Set(t.attractorReach), _CMP_LT_OQ));
    const __m256 q = _mm256_div_ps(one, o.d2);
    AddWhere(l, inside, Negate(_mm256_mul_ps(o.dx, q)), Negate(_mm256_mul_ps(o.dy, q)),
             Set(t.shipPush));
  }

  _mm256_store_ps(vxs, l.vx);
  _mm256_store_ps(vys, l.vy);
  for (int k = 0; k < 8; ++k) {
    points[k].vx = vxs[k];
    points[k].vy = vys[k];
  }
}

}  // namespace starvane
