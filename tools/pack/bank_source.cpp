/*
 * Reads bank source line by line into a BankSource. Each line is cut into tokens, and its first
 * token decides what it is: the bank statement, a node, a sub-chunk, a cue or, failing those, an
 * instruction of the current cue. Sub-chunks and instructions attach to the last node or cue read,
 * so the order of lines carries meaning. Names and field values stay text here; a SourceError
 * stops the parse at the first bad line.
 */
#include "tools/pack/bank_source.h"

#include <sstream>

#include <fmt/format.h>

namespace starvane::pack {
namespace {

using sound::SoundBankKeywords;

class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A line without '#' gives npos, for which substr takes the whole line. Blank and comment-only
// lines give no tokens, and the caller must skip them because Statement() reads t[0].
std::vector<std::string> Tokens(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) {
    tokens.push_back(token);
  }
  return tokens;
}

// Splits at the first '=', so "a=b=c" gives field a with value "b=c". An empty value passes, an
// empty name does not.
std::vector<SourceField> Fields(const std::vector<std::string>& tokens, size_t first) {
  std::vector<SourceField> fields;
  for (size_t i = first; i < tokens.size(); ++i) {
    const size_t eq = tokens[i].find('=');
    if (eq == std::string::npos || eq == 0) {
      throw SourceError(fmt::format("'{}' is not a field=value pair", tokens[i]));
    }
    for (const SourceField& field : fields) {
      if (field.name == tokens[i].substr(0, eq)) {
        throw SourceError(fmt::format("field '{}' is given twice", field.name));
      }
    }
    fields.push_back({tokens[i].substr(0, eq), tokens[i].substr(eq + 1)});
  }
  return fields;
}

// The returned position matters: it indexes NodeKinds() or becomes the SubChunkKind, so the
// keyword arrays must keep the order of those tables.
int FindKeyword(const std::string& token, const auto& keywords) {
  for (size_t i = 0; i < keywords.size(); ++i) {
    if (keywords[i] == token) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

class Parser {
 public:
  Parser(const SoundBankKeywords& keywords, BankSource* out) : k_(keywords), out_(out) {}

  void Statement(const std::vector<std::string>& t, int line) {
    if (t[0] == k_.bank) {
      if (!out_->name.empty() || !out_->nodes.empty() || !out_->cues.empty()) {
        throw SourceError("the bank statement must come first, once");
      }
      // A second token with '=' is a field, which means the name was forgotten.
      if (t.size() < 2 || t[1].find('=') != std::string::npos) {
        throw SourceError("the bank statement takes a name");
      }
      out_->name = t[1];
      out_->fields = Fields(t, 2);
      out_->line = line;
      return;
    }
    if (out_->name.empty()) {
      throw SourceError("the source must start with the bank statement");
    }
    if (const int kind = FindKeyword(t[0], k_.kinds); kind >= 0) {
      if (t.size() < 2 || t[1].find('=') != std::string::npos) {
        throw SourceError(fmt::format("node '{}' needs a name", t[0]));
      }
      out_->nodes.push_back({&sound::NodeKinds()[kind], t[1], Fields(t, 2), {}, line});
      // Closes the cue, so that instruction lines after a node are refused instead of joining the
      // earlier cue.
      in_cue_ = false;
    } else if (const int sub = FindKeyword(t[0], k_.sub_chunks); sub >= 0) {
      if (out_->nodes.empty() || in_cue_) {
        throw SourceError(fmt::format("sub-chunk '{}' follows no node", t[0]));
      }
      out_->nodes.back().sub_chunks.push_back(
          {static_cast<sound::SubChunkKind>(sub), Fields(t, 1), line});
    } else if (t[0] == k_.cue) {
      if (t.size() < 2 || t[1].find('=') != std::string::npos) {
        throw SourceError("a cue needs a name");
      }
      out_->cues.push_back({t[1], Fields(t, 2), {}, {}, line});
      in_cue_ = true;
    } else {
      Instruction(t, line);
    }
  }

 private:
  void Instruction(std::vector<std::string> t, int line) {
    if (!in_cue_) {
      throw SourceError(fmt::format("unknown statement '{}'", t[0]));
    }
    SourceCue& cue = out_->cues.back();
    // A label records the index of the next instruction to be added. It may stand alone on its
    // line, or several may stand before one instruction; with 3 instructions read, the label
    // points to index 3.
    if (t[0].size() > 1 && t[0].back() == ':') {
      cue.labels.push_back({t[0].substr(0, t[0].size() - 1), cue.program.size(), line});
      t.erase(t.begin());
      if (t.empty()) {
        return;
      }
    }
    const sound::CueInstruction* instruction = sound::FindCueInstruction(t[0]);
    if (instruction == nullptr) {
      throw SourceError(fmt::format("unknown instruction '{}'", t[0]));
    }
    // The assembler indexes operands by the instruction's own list, so the counts must agree from
    // here on.
    if (t.size() - 1 != instruction->operands.size()) {
      throw SourceError(fmt::format("{} takes {} operand(s), not {}", t[0],
                                    instruction->operands.size(), t.size() - 1));
    }
    cue.program.push_back({instruction, {t.begin() + 1, t.end()}, line});
  }

  const SoundBankKeywords& k_;
  BankSource* out_;
  bool in_cue_ = false;
};

}  // namespace

bool ParseBankSource(const std::string& file, const std::string& text,
                     const SoundBankKeywords& keywords, BankSource* out, std::string* error) {
  *out = BankSource{};
  out->file = file;
  Parser parser(keywords, out);
  std::istringstream in(text);
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    const std::vector<std::string> tokens = Tokens(line);
    if (tokens.empty()) {
      continue;
    }
    // Only here are the file and line known, so the parser's faults carry just the text. On
    // failure *out keeps the statements read so far.
    try {
      parser.Statement(tokens, line_number);
    } catch (const SourceError& fault) {
      *error = fmt::format("{}:{}: {}", file, line_number, fault.what());
      return false;
    }
  }
  if (out->name.empty()) {
    *error = fmt::format("{}: the bank statement is missing", file);
    return false;
  }
  return true;
}

}  // namespace starvane::pack
