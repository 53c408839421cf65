/*
 * Implements the matrix and vector arithmetic of the 3-D sound code on flat 16-float spans. Vector
 * results are built from RowTimesColumn, whose start value decides whether the translation is
 * added. InvertRigidTransform goes through TranslateTransformNegated to TranslateTransform, so the
 * three share one way of composing a translation.
 */
#include "sound/engine/sound_transform.h"

#include <cmath>

namespace starvane {
namespace {

float At(ConstTransform m, int row, int column) {
  return m[static_cast<size_t>(row * 4 + column)];
}

float& At(Transform m, int row, int column) {
  return m[static_cast<size_t>(row * 4 + column)];
}

// Column j of v.R, plus `start`.
float RowTimesColumn(ConstTransform m, const SoundVector& v, int j, float start) {
  // The nesting fixes the order of rounding: start + x first, then y, then z. Regrouping the terms
  // can change the last bits of a result.
  return std::fma(v.z, At(m, 2, j), std::fma(v.y, At(m, 1, j), std::fma(v.x, At(m, 0, j), start)));
}

SoundVector Translation(ConstTransform m) {
  return {At(m, 3, 0), At(m, 3, 1), At(m, 3, 2)};
}

}  // namespace

void CopyTransform(Transform out, ConstTransform in) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      At(out, row, column) = At(in, row, column);
    }
  }
}

SoundVector RotateVectorByTransform(ConstTransform m, const SoundVector& v) {
  return {RowTimesColumn(m, v, 0, 0.0f), RowTimesColumn(m, v, 1, 0.0f),
          RowTimesColumn(m, v, 2, 0.0f)};
}

SoundVector TransformVector(ConstTransform m, const SoundVector& v) {
  return {RowTimesColumn(m, v, 0, At(m, 3, 0)), RowTimesColumn(m, v, 1, At(m, 3, 1)),
          RowTimesColumn(m, v, 2, At(m, 3, 2))};
}

void TranslateTransform(Transform out, ConstTransform m, const SoundVector& v) {
  // Computed before out is written, so out may be the same matrix as m.
  const SoundVector t = TransformVector(m, v);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      At(out, row, column) = At(m, row, column);
    }
    At(out, row, 3) = 0.0f;
  }
  At(out, 3, 0) = t.x;
  At(out, 3, 1) = t.y;
  At(out, 3, 2) = t.z;
  At(out, 3, 3) = 1.0f;
}

void TranslateTransformNegated(Transform out, ConstTransform m, const SoundVector& v) {
  TranslateTransform(out, m, {-v.x, -v.y, -v.z});
}

void InvertRigidTransform(Transform out, ConstTransform m) {
  float transposed[16];
  // Row 3 must be zero here, because TranslateTransformNegated adds it to the rotated vector.
  SetIdentity(transposed);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      At(Transform(transposed), row, column) = At(m, column, row);
    }
  }
  // With rows (0, 1, 0), (-1, 0, 0), (0, 0, 1) and T = (5, 0, 0), the point (1, 0, 0) maps to (5,
  // 1, 0). The inverse gets T = (0, 5, 0), which takes (5, 1, 0) back to (1, 0, 0).
  TranslateTransformNegated(out, transposed, Translation(m));
}

void SetIdentity(Transform out) {
  for (int i = 0; i < 16; ++i) {
    // The diagonal of a 4 x 4 row-major matrix lies at indices 0, 5, 10 and 15, the multiples of
    // 5.
    out[static_cast<size_t>(i)] = i % 5 == 0 ? 1.0f : 0.0f;
  }
}

float VectorLength(const SoundVector& v) {
  return std::sqrt(std::fma(v.z, v.z, std::fma(v.y, v.y, v.x * v.x)));
}

SoundVector Normalize3(const SoundVector& v) {
  const float scale = 1.0f / VectorLength(v);
  return {v.x * scale, v.y * scale, v.z * scale};
}

}  // namespace starvane
