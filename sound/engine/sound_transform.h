// The transform operations of the 3-D sound code: 4 x 4 row-major float matrices whose
// rows 0 to 2 (first three columns) hold the rotation R and row 3 the translation T, and
// row vectors, so a point p maps to p.R + T. Products and sums are single precision, with
// fused multiply-adds.
#pragma once

#include <span>

namespace starvane {

struct SoundVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

using Transform = std::span<float, 16>;
using ConstTransform = std::span<const float, 16>;

// Rotation and translation; out's fourth column keeps its values.
void CopyTransform(Transform out, ConstTransform in);
// v.R
SoundVector RotateVectorByTransform(ConstTransform m, const SoundVector& v);
// v.R + T
SoundVector TransformVector(ConstTransform m, const SoundVector& v);
// m preceded by a translation by v: out.R = m.R, out.T = v.m.R + m.T, fourth column (0, 0, 0, 1).
void TranslateTransform(Transform out, ConstTransform m, const SoundVector& v);
void TranslateTransformNegated(Transform out, ConstTransform m, const SoundVector& v);
// The inverse of a rotation-plus-translation: out.R = m.R transposed, out.T = -m.T.m.R
// transposed. Not valid for other matrices.
void InvertRigidTransform(Transform out, ConstTransform m);
void SetIdentity(Transform out);

// The length of v, each partial sum rounded to single precision.
float VectorLength(const SoundVector& v);
// v times 1 / length; a zero vector gives NaNs, so callers replace it first.
SoundVector Normalize3(const SoundVector& v);

}  // namespace starvane
