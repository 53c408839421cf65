/*
 * Pairs each buildable node kind with a function that constructs it in the pool and one that fills
 * it from its data record. Creation has to come first, because the initialiser takes an existing
 * node and casts it down to its own type. Rows are keyed by position, the same number that
 * node_kinds.cpp derives from the order of its rows. Position 42, the positional submix there, has
 * no row here.
 */
#include "sound/banks/node_builders.h"

#include "sound/banks/kinds/crossfade_node.h"
#include "sound/banks/kinds/curve_node.h"
#include "sound/banks/kinds/derivative_node.h"
#include "sound/banks/kinds/filter_nodes.h"
#include "sound/banks/kinds/level_crossing_node.h"
#include "sound/banks/kinds/list_nodes.h"
#include "sound/banks/kinds/multi_wave_player.h"
#include "sound/banks/kinds/panned_submix.h"
#include "sound/banks/kinds/parameter_list_nodes.h"
#include "sound/banks/kinds/plain_submix.h"
#include "sound/banks/kinds/power_node.h"
#include "sound/banks/kinds/random_nodes.h"
#include "sound/banks/kinds/readback_nodes.h"
#include "sound/banks/kinds/reverb_block_nodes.h"
#include "sound/banks/kinds/sample_hold_node.h"
#include "sound/banks/kinds/sine_node.h"
#include "sound/banks/kinds/single_wave_player.h"
#include "sound/banks/kinds/spring_node.h"
#include "sound/banks/kinds/switch_node.h"
#include "sound/banks/kinds/table_lookup_node.h"
#include "sound/banks/kinds/timer_node.h"
#include "sound/banks/value_nodes.h"

namespace starvane::sound {

// One kind per line, so each kind's entry stays one line of its own.
// clang-format off
std::span<const NodeBuilder> GameNodeBuilders() {
  // Positions are not type ids: the switch node has position 20 but type id 17. Some rows create
  // different types and share an initialiser for a common base: 15 to 17 use ChildListNode, 21 to
  // 32 EffectParamNode and 33 to 36 ReadbackNode. In every row the created type must be the
  // initialiser's type or derive from it. The compiler cannot check this, since creation returns a
  // plain SoundNode pointer and InitAs uses static_cast; a mismatched row would compile and then
  // write through the wrong type.
  static constexpr NodeBuilder kBuilders[] = {
      {1, &CreatePoolNode<ConstantNode>,
       [](SoundNode& node, const uint8_t* data, SoundBank& bank, uint32_t) {
         // This initialiser takes no variable offset, so it does not fit the InitAs template and
         // the lambda drops the argument; position 41 does the same. Such lambdas must stay
         // without captures, or they no longer convert to the plain function pointer in the row.
         InitConstantNode(static_cast<ConstantNode&>(node), data, bank);
       }},
      {2, &CreatePoolNode<FloatVariableNode>,
       [](SoundNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
         // The offset is passed on here because the kind owns variable storage: its row in
         // node_kinds.cpp gives it 4 bytes.
         InitFloatVariableNode(static_cast<FloatVariableNode&>(node), data, bank, offset);
       }},
      {3, &CreatePoolNode<CurveNode>, &InitAs<CurveNode, &InitCurveNode>},
      {4, &CreatePoolNode<RandomIntNode>, &InitAs<RandomIntNode, &InitRandomIntNode>},
      {5, &CreatePoolNode<FixedRandomIntNode>, &InitAs<FixedRandomIntNode, &InitFixedRandomIntNode>},
      {6, &CreatePoolNode<RandomFloatNode>, &InitAs<RandomFloatNode, &InitRandomFloatNode>},
      {7, &CreatePoolNode<FixedRandomFloatNode>, &InitAs<FixedRandomFloatNode, &InitFixedRandomFloatNode>},
      {8, &CreatePoolNode<LowPassNode>, &InitAs<LowPassNode, &InitLowPassNode>},
      {9, &CreatePoolNode<HighPassNode>, &InitAs<HighPassNode, &InitHighPassNode>},
      {10, &CreatePoolNode<SpringNode>, &InitAs<SpringNode, &InitSpringNode>},
      {11, &CreatePoolNode<DerivativeNode>, &InitAs<DerivativeNode, &InitDerivativeNode>},
      {12, &CreatePoolNode<SampleHoldNode>, &InitAs<SampleHoldNode, &InitSampleHoldNode>},
      {13, &CreatePoolNode<LevelCrossingNode>, &InitAs<LevelCrossingNode, &InitLevelCrossingNode>},
      {14, &CreatePoolNode<ProductNode>, &InitAs<ProductNode, &InitProductNode>},
      {15, &CreatePoolNode<SumNode>, &InitAs<ChildListNode, &InitChildListNode>},
      {16, &CreatePoolNode<MinimumNode>, &InitAs<ChildListNode, &InitChildListNode>},
      {17, &CreatePoolNode<MaximumNode>, &InitAs<ChildListNode, &InitChildListNode>},
      {18, &CreatePoolNode<CrossfadeNode>, &InitAs<CrossfadeNode, &InitCrossfadeNode>},
      {19, &CreatePoolNode<PowerNode>, &InitAs<PowerNode, &InitPowerNode>},
      {20, &CreatePoolNode<SwitchNode>, &InitAs<SwitchNode, &InitSwitchNode>},
      {21, &CreatePoolNode<EffectParameterBlockNode>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {22, &CreatePoolNode<ReverbParameterBlockNode>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {23, &CreatePoolNode<EffectParamNode30>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {24, &CreatePoolNode<EffectParamNode29>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {25, &CreatePoolNode<EffectParamNode46>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {26, &CreatePoolNode<EffectParamNode47>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {27, &CreatePoolNode<EffectParamNode31>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {28, &CreatePoolNode<EffectParamNode32>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {29, &CreatePoolNode<EffectParamNode33>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {30, &CreatePoolNode<EffectParamNode34>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {31, &CreatePoolNode<EffectParamNode35>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {32, &CreatePoolNode<EffectParamNode49>, &InitAs<EffectParamNode, &InitEffectParamNode>},
      {33, &CreatePoolNode<PeakReadbackNode>, &InitAs<ReadbackNode, &InitReadbackNode>},
      {34, &CreatePoolNode<RmsReadbackNode>, &InitAs<ReadbackNode, &InitReadbackNode>},
      {35, &CreatePoolNode<BlockReadbackNode50>, &InitAs<ReadbackNode, &InitReadbackNode>},
      {36, &CreatePoolNode<BlockReadbackNode51>, &InitAs<ReadbackNode, &InitReadbackNode>},
      {37, &CreatePoolNode<TableLookupNode>, &InitAs<TableLookupNode, &InitTableLookupNode>},
      {38, &CreatePoolNode<TimerNode>, &InitAs<TimerNode, &InitTimerNode>},
      {39, &CreatePoolNode<MultiWavePlayerNode>, &InitAs<MultiWavePlayerNode, &InitMultiWavePlayerNode>},
      {40, &CreatePoolNode<SingleWavePlayerNode>, &InitAs<SingleWavePlayerNode, &InitSingleWavePlayerNode>},
      {41, &CreatePoolNode<PlainSubmixNode>, [](SoundNode& node, const uint8_t* data, SoundBank& bank, uint32_t) { InitPlainSubmixNode(static_cast<PlainSubmixNode&>(node), data, bank); }},
      {43, &CreatePoolNode<PannedSubmixNode>, &InitAs<PannedSubmixNode, &InitPannedSubmixNode>},
      {44, &CreatePoolNode<SineNode>, &InitAs<SineNode, &InitSineNode>},
  };
  // The span points at the static array of 43 rows without copying it, so it stays valid for the
  // whole run.
  return kBuilders;
}
// clang-format on

}  // namespace starvane::sound
