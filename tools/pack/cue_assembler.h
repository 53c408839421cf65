// Cue programs from their mnemonics to instruction words and back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/bank_source.h"

namespace starvane::pack {

// Index of a node or cue by name, nullopt when there is none.
using NameLookup = std::function<std::optional<int16_t>(const std::string& name)>;

// Assembles the program and checks it: labels inside it, operands that resolve, a last
// instruction End or StopCue, and a stack of `stack_size` slots that holds every value the
// program pushes (a stack of N holds N - 1). Throws std::runtime_error with "line: fault".
std::vector<uint16_t> AssembleCue(const SourceCue& cue, uint32_t stack_size,
                                  const NameLookup& nodes, const NameLookup& cues);

// Source lines of a program, labels named at_<word>; names of nodes and cues by index.
// Throws std::runtime_error for words that are no program of the compiler.
std::vector<std::string> DisassembleCue(const std::vector<uint16_t>& words,
                                        const std::function<std::string(int16_t)>& node_name,
                                        const std::function<std::string(int16_t)>& cue_name);

}  // namespace starvane::pack
