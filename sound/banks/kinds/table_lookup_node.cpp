/*
 * Turns an input node's value into a table index relative to a base, held within the table.
 */
#include "sound/banks/kinds/table_lookup_node.h"

#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

float TableLookupNode::GetValue() {
  if (table.count == 0) {
    return 0.0f;
  }
  const int32_t position = RoundToInt32(ChildValue(*bank, input));
  // Unsigned subtraction wraps where a signed one could overflow. With base 10 and 3 entries,
  // position 11 gives entry 1, position 9 gives -1 and so entry 0.
  const auto j =
      static_cast<int32_t>(static_cast<uint32_t>(position) - static_cast<uint32_t>(base));
  const auto last = static_cast<int32_t>(table.count - 1);
  return table[j < 0 ? 0 : (j > last ? last : j)];
}

void InitTableLookupNode(TableLookupNode& node, const uint8_t* data, SoundBank& bank,
                         uint32_t /*offset*/) {
  node.bank = &bank;
  node.input = RecordIndex(data, 8);
  node.base = static_cast<int32_t>(LoadBe32(data + 4));
  const uint32_t count = LoadBe32(data + 12);
  GrowArraySetSize(node.table, count);
  for (uint32_t i = 0; i < count; ++i) {
    node.table[i] = LoadBeFloat(data + 16 + 4 * i);
  }
  node.name = LoadNodeName(bank, LoadBe32(data));
}

}  // namespace starvane::sound
