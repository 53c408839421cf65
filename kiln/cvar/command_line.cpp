/*
 * Fills flags from the command line and the environment, and prints the help text. Each value goes
 * to SetFlagText as text, marked with its source, as soon as it is read, so the flags before a
 * faulty one are already set when parsing stops. ParseCommandLine and the ApplyEnvironment that
 * takes a lookup report errors to their caller; Init and the other ApplyEnvironment print them and
 * exit with 1.
 */
#include <cstdlib>
#include <iostream>

#include <fmt/format.h>

#include "kiln/cvar/registry.h"
#include "kiln/cvar/value_text.h"

namespace kiln::cvar {
namespace {

// Copies the type out under the lock, so no iterator into the registry is used after it is
// released.
std::optional<int32_t> FlagTypeOf(std::string_view name) {
  auto& registry = detail::GetRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.flags.find(name);
  if (it == registry.flags.end()) {
    return std::nullopt;
  }
  return it->second.entry.type;
}

const char* TypeName(int32_t type) {
  switch (type) {
    case kTypeBoolean:
      return "bool";
    case kTypeInt32:
    case kTypeInt64:
      return "integer";
    case kTypeUInt64:
      return "unsigned";
    case kTypeDouble:
      return "number";
    case kTypePath:
      return "path";
    default:
      return "text";
  }
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> args) {
  CommandLine result;
  // The first argument is the program's name.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      result.positional.insert(result.positional.end(), args.begin() + i + 1, args.end());
      break;
    }
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so a mistake further along is still found, and Init reports it instead of
      // printing the help.
      result.help_requested = true;
      continue;
    }
    if (arg.size() >= 2 && arg[0] == '-' && arg[1] != '-') {
      // Most likely a flag typed with one dash: never take it for a word.
      result.error = "unknown option " + arg + " (flags start with --)";
      return result;
    }
    // Plain words, an empty argument and a lone "-" are positional.
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      result.positional.push_back(arg);
      continue;
    }
    std::string_view body = std::string_view(arg).substr(2);
    size_t equals = body.find('=');
    // Only the first '=' splits: "--a=b=c" gives name "a" and value "b=c". Without one, `equals`
    // is npos and the whole body is the name.
    std::string name(body.substr(0, equals));
    std::optional<int32_t> type = FlagTypeOf(name);
    if (!type) {
      result.error = "unknown flag --" + name;
      return result;
    }
    std::string value;
    if (equals != std::string_view::npos) {
      value = body.substr(equals + 1);
    } else if (*type == kTypeBoolean) {
      // A bare boolean means true; it takes the next argument only when that is a boolean.
      value = "true";
      // In "--flag word" the word stays positional, while "--flag false" consumes both arguments.
      if (i + 1 < args.size() && ParseStrictBool(args[i + 1])) {
        value = args[++i];
      }
    } else if (i + 1 < args.size()) {
      // Taken whatever it looks like, so "-5" works as a value here although it is refused as an
      // argument of its own.
      value = args[++i];
    } else {
      result.error = "flag --" + name + " needs a value";
      return result;
    }
    std::string error;
    if (!SetFlagText(name, value, ValueSource::kCommandLine, &error)) {
      result.error = error;
      return result;
    }
  }
  return result;
}

std::vector<std::string> Init(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  CommandLine command_line = ParseCommandLine(args);
  // `args` is empty when argc is 0.
  std::string program = args.empty() ? "program" : args[0];
  if (!command_line.error.empty()) {
    std::cerr << program << ": " << command_line.error << " (see --help)\n";
    std::exit(1);
  }
  if (command_line.help_requested) {
    PrintHelp(std::cout, program);
    std::exit(0);
  }
  return command_line.positional;
}

std::string EnvironmentName(std::string_view flag_name) {
  std::string name = "KILN_";
  for (char c : flag_name) {
    // Only a to z change; digits and underscores stay, so "frame_limit" becomes KILN_FRAME_LIMIT.
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return name;
}

// A null from `lookup` means unset and leaves the flag alone; an empty string counts as a value.
// The first value refused ends the pass.
bool ApplyEnvironment(const std::function<const char*(const char*)>& lookup, std::string* error) {
  for (const FlagInfo& flag : ListFlags()) {
    std::string variable = EnvironmentName(flag.name);
    const char* value = lookup(variable.c_str());
    if (value == nullptr) {
      continue;
    }
    std::string set_error;
    if (!SetFlagText(flag.name, value, ValueSource::kEnvironment, &set_error)) {
      if (error) {
        *error = "environment variable " + variable + ": " + set_error;
      }
      return false;
    }
  }
  return true;
}

void ApplyEnvironment() {
  std::string error;
  if (!ApplyEnvironment([](const char* name) { return std::getenv(name); }, &error)) {
    std::cerr << error << "\n";
    std::exit(1);
  }
}

void PrintHelp(std::ostream& out, std::string_view program_name) {
  out << fmt::format("Usage: {} [--flag value | --flag=value]...\n\n", program_name);
  out << "A flag given on the command line wins over the configuration file beside the\n"
         "program, which wins over the environment variable KILN_<FLAG NAME IN CAPITALS>.\n";
  std::string category;
  for (const FlagInfo& flag : ListFlags()) {
    // A heading is printed when the category differs from the previous flag's, so each appears
    // once only if ListFlags keeps a category's flags together.
    if (flag.category != category) {
      category = flag.category;
      out << fmt::format("\n{}:\n", category);
    }
    out << fmt::format("  --{} ({}, default \"{}\")\n      {}\n", flag.name, TypeName(flag.type),
                       flag.default_text, flag.help);
  }
}

}  // namespace kiln::cvar
