/*
 * Turns a text of pad changes into one list of steps per pad and answers reads from those lists.
 * Load hands a file's bytes to Parse, which splits each line into fields, checks them and appends
 * a step; the first fault ends the parse with the number of its line. Read keeps no position
 * between calls: it asks the frame counter for the current frame and searches the pad's list for
 * the step in force. That search relies on the ascending frame order that Parse enforces.
 */
#include "kiln/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace kiln::input {
namespace {

struct ButtonName {
  std::string_view name;
  uint16_t bit;
};

constexpr ButtonName kButtonNames[] = {
    {"DPAD_UP", kButtonDpadUp},
    {"DPAD_DOWN", kButtonDpadDown},
    {"DPAD_LEFT", kButtonDpadLeft},
    {"DPAD_RIGHT", kButtonDpadRight},
    {"START", kButtonStart},
    {"BACK", kButtonBack},
    {"LTHUMB", kButtonLeftThumb},
    {"RTHUMB", kButtonRightThumb},
    {"LB", kButtonLeftShoulder},
    {"RB", kButtonRightShoulder},
    {"A", kButtonA},
    {"B", kButtonB},
    {"X", kButtonX},
    {"Y", kButtonY},
};

// The fields are views into `line`, valid only while the script text lives. '\r' counts as a
// blank, so lines ending in CRLF parse like the others.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t pos = 0;
  while (pos < line.size()) {
    size_t start = line.find_first_not_of(" \t\r", pos);
    if (start == std::string_view::npos) {
      break;
    }
    size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) {
      end = line.size();
    }
    fields.push_back(line.substr(start, end - start));
    pos = end;
  }
  return fields;
}

// The whole field must be digits: an empty field, a sign, trailing letters or a value beyond 64
// bits gives none.
std::optional<uint64_t> ParseUnsigned(std::string_view text) {
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> ParseNumber(std::string_view text) {
  // from_chars for floating point is not in this standard library yet.
  std::string copy(text);
  std::istringstream stream(copy);
  // A new stream takes the global locale, which may want a decimal comma; the classic one keeps
  // '.' as the point.
  stream.imbue(std::locale::classic());
  double value = 0.0;
  // The stream reaches its end only if the number fills the whole field, so '0.5x' is refused.
  if (!(stream >> value) || !stream.eof() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<uint16_t> ParseButtons(std::string_view text, std::string* what) {
  if (text == "-") {
    return uint16_t{0};
  }
  uint16_t buttons = 0;
  size_t pos = 0;
  // The `<=` gives a trailing '+' one more round: 'A+' leaves pos at 2, equal to the size, and the
  // empty name found there is refused. For plain 'A' pos becomes 2, past the size of 1, and the
  // loop ends.
  while (pos <= text.size()) {
    size_t end = std::min(text.find('+', pos), text.size());
    std::string_view name = text.substr(pos, end - pos);
    auto it = std::find_if(std::begin(kButtonNames), std::end(kButtonNames),
                           [name](const ButtonName& b) { return b.name == name; });
    if (it == std::end(kButtonNames)) {
      *what = fmt::format("unknown button '{}'", name);
      return std::nullopt;
    }
    buttons |= it->bit;
    pos = end + 1;
  }
  return buttons;
}

// Expects a value that Parse has already limited to -1 to 1; beyond that the cast would not hold
// it. Halves round away from zero: 0.5 gives 16383.5 and so 16384, and -1 gives -32767.
int16_t StickValue(double value) {
  return static_cast<int16_t>(std::lround(value * 32767.0));
}

// Expects 0 to 1; 0.5 gives 127.5 and so 128.
uint8_t TriggerValue(double value) {
  return static_cast<uint8_t>(std::lround(value * 255.0));
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& name,
                                              FrameCounter frames, std::string* error) {
  InputScript script(std::move(frames));
  uint64_t last_frame = 0;
  size_t line_number = 0;
  size_t pos = 0;
  // Editors on some systems start UTF-8 files with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) {
    pos = kByteOrderMark.size();
  }
  while (pos < text.size()) {
    size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    // Without a '#', find returns npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> fields = SplitFields(line);
    if (fields.empty()) {
      continue;
    }
    auto fail = [&](const std::string& what) {
      *error = fmt::format("{}:{}: {}", name, line_number, what);
      return std::nullopt;
    };
    if (fields.size() < 3 || fields.size() > 9) {
      return fail("expected: frame pad buttons [lx ly rx ry lt rt]");
    }
    std::optional<uint64_t> frame = ParseUnsigned(fields[0]);
    if (!frame) {
      return fail(fmt::format("bad frame '{}'", fields[0]));
    }
    // Order is kept across the whole file, not per pad. Equal frames pass, so several pads can
    // change on the same frame.
    if (*frame < last_frame) {
      return fail(fmt::format("frame {} comes after frame {}", *frame, last_frame));
    }
    last_frame = *frame;
    std::optional<uint64_t> pad = ParseUnsigned(fields[1]);
    if (!pad || *pad >= kPadCount) {
      return fail(fmt::format("bad pad '{}' (0 to {})", fields[1], kPadCount - 1));
    }
    std::string what;
    std::optional<uint16_t> buttons = ParseButtons(fields[2], &what);
    if (!buttons) {
      return fail(what);
    }
    double values[6] = {};
    static constexpr const char* kValueNames[6] = {"lx", "ly", "rx", "ry", "lt", "rt"};
    for (size_t i = 3; i < fields.size(); ++i) {
      size_t v = i - 3;
      std::optional<double> value = ParseNumber(fields[i]);
      // The first four values are stick axes and may be negative; the last two are triggers.
      double low = v < 4 ? -1.0 : 0.0;
      if (!value || *value < low || *value > 1.0) {
        return fail(fmt::format("bad {} '{}' ({} to 1)", kValueNames[v], fields[i], low));
      }
      values[v] = *value;
    }
    PadState state;
    state.buttons = *buttons;
    state.thumb_lx = StickValue(values[0]);
    state.thumb_ly = StickValue(values[1]);
    state.thumb_rx = StickValue(values[2]);
    state.thumb_ry = StickValue(values[3]);
    state.left_trigger = TriggerValue(values[4]);
    state.right_trigger = TriggerValue(values[5]);
    std::vector<Step>& steps = script.steps_[*pad];
    // Since frames never go backwards, a duplicate for this pad can only be its last step.
    if (!steps.empty() && steps.back().frame == *frame) {
      return fail(fmt::format("pad {} already has a line for frame {}", *pad, *frame));
    }
    steps.push_back(Step{*frame, state});
  }
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& path, FrameCounter frames,
                                             std::string* error) {
  // A folder opens as a stream on this system and reads as empty: refuse it by name.
  std::error_code ec;
  std::ifstream file(path, std::ios::binary);
  if (!file || std::filesystem::is_directory(path, ec)) {
    *error = fmt::format("{}: cannot be read", path.string());
    return std::nullopt;
  }
  std::stringstream text;
  text << file.rdbuf();
  return Parse(text.str(), path.string(), std::move(frames), error);
}

bool InputScript::Read(uint32_t pad, PadState* state) {
  if (pad >= kPadCount) {
    return false;
  }
  const std::vector<Step>& steps = steps_[pad];
  uint64_t now = frames_();
  // Finds the first step later than now, so the one before it is in force: with steps at 0, 120
  // and 122, frame 121 lands on 122 and uses 120.
  auto after =
      std::upper_bound(steps.begin(), steps.end(), now,
                       [](uint64_t frame, const Step& step) { return frame < step.frame; });
  // The pad has no steps, or its first one is still to come, so it is not connected yet.
  if (after == steps.begin()) {
    return false;
  }
  // Copying the step overwrites the whole state, so the caller's packet number is saved and put
  // back.
  uint32_t packet = state->packet_number;
  *state = std::prev(after)->state;
  state->packet_number = packet;
  return true;
}

}  // namespace kiln::input
