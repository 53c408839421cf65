/*
 * Translates a cue program between source instructions and 16-bit words, one word for the opcode
 * and one for each operand. Assembly first fixes the word position of each instruction, then
 * encodes operands, so jumps can refer forward; last it follows the program's paths to check the
 * declared stack size. Disassembly decodes the words in sequence and collects the jump targets,
 * then prints labels in a second pass. Both report faults by throwing std::runtime_error.
 */
#include "tools/pack/cue_assembler.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

namespace starvane::pack {
namespace {

using sound::CueInstruction;
using sound::CueOp;
using sound::CueOperand;

[[noreturn]] void Refuse(int line, const std::string& fault) {
  throw std::runtime_error(fmt::format("{}: {}", line, fault));
}

// Encodes operand i as one word. Jump labels pass through two tables: the name gives an
// instruction index, and word_of turns that into a word position.
uint16_t Operand(const SourceInstruction& in, size_t i, const std::map<std::string, size_t>& labels,
                 const std::vector<size_t>& word_of, size_t word_count, const NameLookup& nodes,
                 const NameLookup& cues) {
  const std::string& text = in.operands[i];
  switch (in.instruction->operands[i]) {
    case CueOperand::kNode:
    case CueOperand::kCue: {
      const bool node = in.instruction->operands[i] == CueOperand::kNode;
      const std::optional<int16_t> index = node ? nodes(text) : cues(text);
      if (!index) {
        Refuse(in.line, fmt::format("{} '{}' is not in the bank", node ? "node" : "cue", text));
      }
      return static_cast<uint16_t>(*index);
    }
    case CueOperand::kTarget: {
      const auto label = labels.find(text);
      if (label == labels.end()) {
        Refuse(in.line, fmt::format("label '{}' is not in the cue", text));
      }
      // A label after the last instruction has an index equal to the program's size and so no word
      // position. It is refused only when a jump uses it.
      if (label->second >= word_of.size() || word_of[label->second] >= word_count) {
        Refuse(in.line, fmt::format("label '{}' lies outside the program", text));
      }
      return static_cast<uint16_t>(word_of[label->second]);
    }
    case CueOperand::kArgument: {
      unsigned value = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      // The end check refuses trailing characters: "0x10" stops at the 'x'. A minus sign fails
      // too, since the type is unsigned, and 70000 parses but exceeds a word.
      if (ec != std::errc() || end != text.data() + text.size() || value > 0xFFFF) {
        Refuse(in.line, fmt::format("argument '{}' is not a number 0..65535", text));
      }
      return static_cast<uint16_t>(value);
    }
  }
  return 0;
}

// The most values the program can hold, over every path; throws when a loop keeps pushing.
uint32_t MostValues(const SourceCue& cue, const std::map<std::string, size_t>& labels) {
  const size_t n = cue.program.size();
  // The highest count known on entry to each instruction, with -1 for not reached yet.
  std::vector<int> depth(n, -1);
  std::vector<size_t> work = {0};
  depth[0] = 0;
  uint32_t most = 0;
  while (!work.empty()) {
    const size_t i = work.back();
    work.pop_back();
    const SourceInstruction& in = cue.program[i];
    // The count is held at zero when an instruction takes more than is there.
    const int after = std::max(0, depth[i] + in.instruction->depth_change);
    most = std::max(most, static_cast<uint32_t>(after));
    // A loop with a net gain raises its depths on each round until they pass the instruction
    // count: with 4 instructions it is refused at 5. This bound also makes the search end.
    if (static_cast<size_t>(after) > n) {
      Refuse(in.line, fmt::format("cue '{}' pushes without end in a loop", cue.name));
    }
    std::vector<size_t> next;
    const CueOp op = in.instruction->op;
    if (sound::IsJump(op)) {
      next.push_back(labels.at(in.operands[0]));
    }
    // A conditional jump has both successors, its label and the next instruction, while these
    // three never fall through.
    if (op != CueOp::kJump && op != CueOp::kEnd && op != CueOp::kStopCue && i + 1 < n) {
      next.push_back(i + 1);
    }
    for (size_t j : next) {
      // Revisits an instruction only when a path arrives with more values than before, so the
      // larger count wins where paths meet.
      if (depth[j] < after) {
        depth[j] = after;
        work.push_back(j);
      }
    }
  }
  return most;
}

}  // namespace

std::vector<uint16_t> AssembleCue(const SourceCue& cue, uint32_t stack_size,
                                  const NameLookup& nodes, const NameLookup& cues) {
  if (cue.program.empty()) {
    Refuse(cue.line, fmt::format("cue '{}' has no program", cue.name));
  }
  std::map<std::string, size_t> labels;
  for (const SourceLabel& label : cue.labels) {
    if (!labels.emplace(label.name, label.instruction).second) {
      Refuse(label.line, fmt::format("label '{}' is defined twice", label.name));
    }
  }
  // Instructions with 1, 0 and 1 operands start at words 0, 2 and 3, and the word count is 5.
  std::vector<size_t> word_of;
  size_t word_count = 0;
  for (const SourceInstruction& in : cue.program) {
    word_of.push_back(word_count);
    word_count += 1 + in.instruction->operands.size();
  }
  // Within this limit the highest word position is 32767, which fits a signed 16-bit word too.
  if (word_count > 0x8000) {
    Refuse(cue.line, fmt::format("cue '{}' has more than 32768 words", cue.name));
  }
  std::vector<uint16_t> words;
  for (const SourceInstruction& in : cue.program) {
    words.push_back(static_cast<uint16_t>(in.instruction->op));
    for (size_t i = 0; i < in.operands.size(); ++i) {
      words.push_back(Operand(in, i, labels, word_of, word_count, nodes, cues));
    }
  }
  const SourceInstruction& last = cue.program.back();
  if (last.instruction->op != CueOp::kEnd && last.instruction->op != CueOp::kStopCue) {
    Refuse(last.line, fmt::format("cue '{}' does not end in End or StopCue", cue.name));
  }
  // Must follow the encoding above, which has already refused unknown labels and labels past the
  // end, so the path search can look up jump targets without checks.
  const uint32_t most = MostValues(cue, labels);
  // The stack needs one entry more than the values held: a most of 2 asks for stack=3. A program
  // that holds none passes with any size.
  if (most > 0 && stack_size < most + 1) {
    Refuse(cue.line,
           fmt::format("cue '{}' holds up to {} values: stack={} is too small, it needs {}",
                       cue.name, most, stack_size, most + 1));
  }
  return words;
}

std::vector<std::string> DisassembleCue(const std::vector<uint16_t>& words,
                                        const std::function<std::string(int16_t)>& node_name,
                                        const std::function<std::string(int16_t)>& cue_name) {
  std::vector<std::pair<size_t, std::string>> lines;  // word index, text
  std::set<size_t> targets;
  for (size_t pc = 0; pc < words.size();) {
    const CueInstruction* in = sound::FindCueInstruction(words[pc]);
    if (in == nullptr) {
      throw std::runtime_error(
          fmt::format("word {} holds no instruction (0x{:04X})", pc, words[pc]));
    }
    // The last operand sits at pc plus the operand count. With 5 words, a one-operand instruction
    // at word 4 would need word 5 and is refused.
    if (pc + in->operands.size() >= words.size()) {
      throw std::runtime_error(fmt::format("the operands of word {} run past the program", pc));
    }
    std::string text = std::string(in->mnemonic);
    for (size_t i = 0; i < in->operands.size(); ++i) {
      const uint16_t operand = words[pc + 1 + i];
      switch (in->operands[i]) {
        case CueOperand::kNode:
          text += " " + node_name(static_cast<int16_t>(operand));
          break;
        case CueOperand::kCue:
          text += " " + cue_name(static_cast<int16_t>(operand));
          break;
        case CueOperand::kTarget:
          targets.insert(operand);
          text += fmt::format(" at_{}", operand);
          break;
        case CueOperand::kArgument:
          text += fmt::format(" {}", operand);
          break;
      }
    }
    lines.emplace_back(pc, std::move(text));
    pc += 1 + in->operands.size();
  }
  std::vector<std::string> out;
  for (const auto& [pc, text] : lines) {
    // A label is named after its word position and gets its own line, which the parser attaches to
    // the instruction that follows. Erasing each matched target leaves only those that hit no
    // instruction start: if instructions start at 0, 2 and 3, a jump to 1 remains and is a fault.
    if (targets.erase(pc) > 0) {
      out.push_back(fmt::format("at_{}:", pc));
    }
    out.push_back("  " + text);
  }
  if (!targets.empty()) {
    throw std::runtime_error(fmt::format(
        "a jump to word {} lands inside an instruction or past the end", *targets.begin()));
  }
  return out;
}

}  // namespace starvane::pack
