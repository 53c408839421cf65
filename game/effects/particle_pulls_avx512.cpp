// The particle pulls sixteen particles at a time, where the processor has AVX-512.
#define STARVANE_WIDE_LANES 16
#define STARVANE_WIDE __attribute__((target("avx512f,avx2,fma")))
#define STARVANE_WIDE_ENTRY ApplyParticlePullsAvx512
#include "game/effects/particle_pulls_wide.inc"
