// The node base: destruction against the node pool, stage raising along child entries, and
// the bank's lookups and depth.
#include <cstring>

#include <gtest/gtest.h>

#include "sound/banks/node_builders.h"
#include "sound/banks/sound_bank.h"
#include "sound/banks/sound_node.h"
#include "sound/banks/value_nodes.h"

namespace starvane::sound {
namespace {

// Reads the live count of the newest page alone. A page must exist, so call it after the first
// allocation, and the counts below hold as long as everything fits in that page.
uint32_t Live(const PagePool& pool) {
  return pool.pages[pool.pages.count - 1]->live;
}

// Copies a name into the pool, with one byte more for the terminator. Names must come from the
// same pool as the nodes, because destroying a node gives its name back there.
char* PoolName(PagePool& pool, const char* text) {
  auto* copy = static_cast<char*>(PoolAlloc(pool, static_cast<uint32_t>(std::strlen(text) + 1)));
  std::strcpy(copy, text);
  return copy;
}

// Starts from five live blocks, three nodes and two names, and follows the count down through
// three kinds of destruction.
TEST(SoundNode, DestroyGivesBackTheNameAndTheBlockOnlyWithFlagBit0) {
  PagePool pool;
  SoundNode* kept = CreatePoolNode<ConstantNode>(pool);
  kept->name = PoolName(pool, "kept");
  SoundNode* freed = CreatePoolNode<ConstantNode>(pool);
  SoundNode* group = CreatePoolNode<SoundGroupNode>(pool);
  group->name = PoolName(pool, "group");
  ASSERT_EQ(Live(pool), 5u);
  // Flag 0 returns the name but leaves the node's own block allocated, so the count drops by one,
  // not two.
  DestroySoundNode(kept, pool, 0);
  EXPECT_EQ(Live(pool), 4u);  // the name only
  DestroySoundNode(freed, pool, 1);
  EXPECT_EQ(Live(pool), 3u);  // no name to give back
  // The two blocks left are the storage of `kept` and the name of `group`.
  DestroySoundNode(group, pool, 1);
  EXPECT_EQ(Live(pool), 2u);  // group kinds keep their name in the pool
}

// Calls the base class directly, as a kind without overrides would behave: the five actions must
// simply return, and the lookups give -1 or null.
TEST(SoundNode, TheBaseAnswersMinusOneAndDoesNothing) {
  PagePool pool;
  SoundNode* node = CreatePoolNode<SoundNode>(pool);
  node->CreateVoices();
  node->Start();
  node->SetupOutputs();
  node->Trigger(0);
  node->Update();
  EXPECT_EQ(node->GetTypeId(), -1);
  EXPECT_EQ(node->AsGroup(), nullptr);
  EXPECT_EQ(node->GetVariableSlot(), nullptr);
  DestroySoundNode(node, pool, 1);
}

TEST(SoundGroupNode, RaiseStageStoresOnlyAGreaterStageAndPassesItOnOneHigher) {
  PagePool pool;
  SoundBank bank(pool);
  GrowArraySetSize(bank.nodes, 4);
  for (uint32_t i = 0; i < 3; ++i) {
    bank.nodes[i] = CreatePoolNode<SoundGroupNode>(pool);
    // Child entries hold node indices, so a group needs its bank to turn them into nodes.
    static_cast<SoundGroupNode*>(bank.nodes[i])->bank = &bank;
  }
  bank.nodes[3] = CreatePoolNode<ConstantNode>(pool);
  auto group = [&bank](uint32_t i) { return static_cast<SoundGroupNode*>(bank.nodes[i]); };
  // 0 feeds 1, 3 (not a group), a bad index and an empty entry; 1 feeds 2.
  for (auto [from, to] : {std::pair{0, 1}, {0, 3}, {0, 99}, {1, 2}}) {
    GrowArraySetSize(group(from)->children, group(from)->children.count + 1);
    group(from)->children[group(from)->children.count - 1] =
        new GroupChildEntry{static_cast<int16_t>(to), -1};
  }
  GrowArraySetSize(group(0)->children, group(0)->children.count + 1);

  // The stage grows by one at each step: 5 for group 0, 6 for group 1 and 7 for group 2. The
  // constant, index 99 and the empty entry must be passed over.
  group(0)->RaiseStage(5);
  EXPECT_EQ(group(0)->mixStage, 5);
  EXPECT_EQ(group(1)->mixStage, 6);
  EXPECT_EQ(group(2)->mixStage, 7);
  group(1)->mixStage = 9;
  // 3 is below the stored 5, so group 0 keeps its stage.
  group(0)->RaiseStage(3);
  EXPECT_EQ(group(0)->mixStage, 5);
  EXPECT_EQ(group(1)->mixStage, 9);

  // Activate and Deactivate return the count after the change.
  EXPECT_EQ(group(2)->Activate(), 1u);
  EXPECT_EQ(group(2)->Activate(), 2u);
  EXPECT_EQ(group(2)->Deactivate(), 1u);
}

TEST(SoundBank, LookupsTakeTheFirstExactNameAndDepthOnlyRises) {
  PagePool pool;
  SoundBank bank(pool);
  // Slot 0 stays empty on purpose: the lookups have to step over it, and it serves as a child
  // index below.
  GrowArraySetSize(bank.nodes, 3);
  bank.nodes[1] = CreatePoolNode<ConstantNode>(pool);
  bank.nodes[1]->name = PoolName(pool, "level");
  bank.nodes[2] = CreatePoolNode<ConstantNode>(pool);
  bank.nodes[2]->name = PoolName(pool, "level");
  EXPECT_EQ(FindBankVariable(bank, "level"), 1);
  EXPECT_EQ(FindBankVariable(bank, "Level"), -1);
  EXPECT_EQ(FindBankVariable(bank, "leve"), -1);
  // A constant with the right name is a variable, not a cue.
  EXPECT_EQ(FindCue(bank, "level"), -1);
  // No child, an empty slot and an index one past the end all read as 0.0.
  EXPECT_EQ(ChildValue(bank, -1), 0.0f);
  EXPECT_EQ(ChildValue(bank, 0), 0.0f);
  EXPECT_EQ(ChildValue(bank, 3), 0.0f);

  EXPECT_EQ(bank.depth, -1);
  EnsureBankDepth(bank, 2);
  EnsureBankDepth(bank, 2);
  EnsureBankDepth(bank, 1);
  EXPECT_EQ(bank.depth, 2);
  // Raising the depth also sets up the emitters' levels and transforms.
  EXPECT_EQ(bank.emitters[0].levels[2], 1.0f);
  EXPECT_EQ(bank.emitters[4].levels[0], 0.0f);
  EXPECT_EQ(bank.emitters[3].transform[15], 1.0f);
  DestroySoundBank(bank);
  // Two nodes and two names were allocated, and destroying the bank must return all four.
  EXPECT_EQ(Live(pool), 0u);
}

}  // namespace
}  // namespace starvane::sound
