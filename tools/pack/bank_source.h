// The readable source of a sound bank: one statement per line, '#' to the end of a line is
// a comment.
//
//   bank NAME [flags=N] [second_link=M] the bank's name, first; N the bank flags (bit 16
//                                      a second voice per bus in each positional submix,
//                                      bits 8 and 2 the effect chain variants), M the name
//                                      of a node of the master bank that the positional
//                                      submixes' sends follow
//   KIND NAME field=value ...          a node; node fields name other nodes and cues by name,
//                                      lists are comma-separated; a player's wave_entry
//                                      is an index or the name of its wave's recipe
//     SUBCHUNK field=value ...         a sub-chunk of the node above
//   cue NAME steps=N stack=M           a cue, then its program:
//     [label:] Mnemonic operand ...    one instruction; jumps name labels
//
// Kind, sub-chunk and cue keywords are the title data's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sound/banks/bank_keywords.h"
#include "sound/banks/cue_instructions.h"
#include "sound/banks/node_kinds.h"

namespace starvane::pack {

struct SourceField {
  std::string name;
  std::string value;
};

struct SourceSubChunk {
  sound::SubChunkKind kind;
  std::vector<SourceField> fields;
  int line = 0;
};

struct SourceNode {
  const sound::NodeKindInfo* kind = nullptr;
  std::string name;
  std::vector<SourceField> fields;
  std::vector<SourceSubChunk> sub_chunks;
  int line = 0;
};

struct SourceInstruction {
  const sound::CueInstruction* instruction = nullptr;
  std::vector<std::string> operands;
  int line = 0;
};

struct SourceLabel {
  std::string name;
  size_t instruction = 0;  // index of the instruction it stands before
  int line = 0;
};

struct SourceCue {
  std::string name;
  std::vector<SourceField> fields;  // steps, stack
  std::vector<SourceInstruction> program;
  std::vector<SourceLabel> labels;
  int line = 0;
};

struct BankSource {
  std::string file;  // for messages
  std::string name;
  std::vector<SourceField> fields;  // of the bank statement: flags, second_link
  int line = 0;                     // of the bank statement
  std::vector<SourceNode> nodes;
  std::vector<SourceCue> cues;
};

// Reads the statements of a bank source. False with "file:line: fault" in *error.
bool ParseBankSource(const std::string& file, const std::string& text,
                     const sound::SoundBankKeywords& keywords, BankSource* out, std::string* error);

}  // namespace starvane::pack
