// The sub-chunks of a node: the node chunk's children after its data chunk, read into the
// node right after its initialiser. They carry what a record cannot hold: a curve's points,
// the outputs and effects of the group kinds, a 3-D sound's source vectors and the pan
// items of the panned submix.
#pragma once

#include <stdexcept>
#include <string>

#include "sound/banks/bank_keywords.h"
#include "sound/banks/chunk.h"
#include "sound/banks/grow_array.h"
#include "sound/banks/page_pool.h"

namespace starvane::sound {

class SoundNode;

// A bank file whose structure is broken; the message names the fault.
class BankFault : public std::runtime_error {
 public:
  explicit BankFault(const std::string& fault) : std::runtime_error(fault) {}
};

// The data of a chunk's first child, which must hold at least `bytes` bytes.
const uint8_t* RequireData(const Chunk* chunk, uint32_t bytes, const char* what);

// A curve point: a fixed value y at x, or (child != -1) the value of node `child` at x.
struct CurvePoint {
  float x;
  float y;
  int16_t child;
};

// The points of a curve node, one per point sub-chunk; the curve's initialiser sizes
// `points` to its point count, and an entry stays null for a sub-chunk of a foreign name.
struct CurvePointList {
  GrowArray<CurvePoint*> points{1};
  uint8_t childPoints = 0;  // set once any point takes its value from a node
};

// Point `index` from a fixed-point record {f32 x, f32 y}; from a child-point record
// {f32 x, i16 child}. Both take the point from the node pool.
CurvePoint* AddCurvePoint(CurvePointList& list, PagePool& pool, uint32_t index,
                          const uint8_t* data);
CurvePoint* AddCurveChildPoint(CurvePointList& list, PagePool& pool, uint32_t index,
                               const uint8_t* data);
// Gives every point back to the pool and empties the list.
void ReleaseCurvePoints(CurvePointList& list, PagePool& pool);

// A pan item of the panned submix: the low byte of `channel` is the voice's input channel,
// placed at `azimuth` with `gain`. Owned by its node.
struct PanItem {
  uint32_t channel;
  float azimuth;
  float gain;
};

// Reads the node chunk's sub-chunks into the node, by its type id: child entries of the
// wave players (one per sub-chunk, null for a foreign one) and of the plain submix
// (appended), effect lists of the submixes, the curve's points, the 3-D sound's position and
// direction (into its variable slot) and the panned submix's pan items. Foreign names are
// skipped; a known sub-chunk without its data is a fault. The parser has held a curve's
// point count to its sub-chunks before the curve's initialiser sized its points.
void ReadNodeSubChunks(SoundNode& node, const Chunk* node_chunk, const ChunkFile& file,
                       const SoundBankKeywords& keywords, PagePool& pool);

}  // namespace starvane::sound
