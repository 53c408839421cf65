// The particle pulls eight particles at a time, where the processor has AVX2 and FMA.
#define STARVANE_WIDE_LANES 8
#define STARVANE_WIDE __attribute__((target("avx2,fma")))
#define STARVANE_WIDE_ENTRY ApplyParticlePullsAvx2
#include "game/effects/particle_pulls_wide.inc"
