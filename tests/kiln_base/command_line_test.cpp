// Flags from the command line and the environment, their precedence, and registration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/cvar/flag.h"
#include "kiln/cvar/int_range.h"

namespace kiln::cvar {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The parser expects an argument vector shaped like main's, so a program name goes in front;
// without it the first argument under test would be taken for the program. The vector is taken by
// value, so the insertion leaves the caller's row alone and c.args[0] still names the first real
// argument in failure messages.
CommandLine Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "program");
  return ParseCommandLine(args);
}

// Each row lists arguments and the state they must leave. A value may follow its flag or an equals
// sign, and only the first equals sign splits, so --t_text=a=b gives "a=b". A boolean takes the
// next argument only if that reads as a boolean: "false" is used up, "rest" stays positional. In
// the last row "--" ends the flags, so --t_number=9 becomes positional and the number keeps its
// default of 1.
TEST(CommandLine, ValueForms) {
  struct Case {
    std::vector<std::string> args;
    int32_t number;
    std::string text;
    bool toggle;
    std::vector<std::string> positional;
  } cases[] = {
      {{"--t_number", "5"}, 5, "", false, {}},
      {{"--t_number=6", "--t_text=a=b"}, 6, "a=b", false, {}},
      {{"--t_text", "--looks-like-a-flag"}, 1, "--looks-like-a-flag", false, {}},
      {{"--t_toggle"}, 1, "", true, {}},
      {{"--t_toggle", "false"}, 1, "", false, {}},
      {{"--t_toggle", "rest"}, 1, "", true, {"rest"}},
      {{"--t_toggle=no", "a", "--", "--t_number=9"}, 1, "", false, {"a", "--t_number=9"}},
  };
  // The flags live for one pass. Their destruction frees the names, which lets the next pass
  // register the same ones; a second flag of a name still in use would be refused.
  for (const Case& c : cases) {
    // Fresh flags for every case, so each starts from its defaults.
    Flag<int32_t> number("t_number", 1, "Test", "a number");
    Flag<std::string> text("t_text", "", "Test", "a text");
    Flag<bool> toggle("t_toggle", false, "Test", "a switch");
    CommandLine result = Parse(c.args);
    // The first argument labels the row in a failure, so a new row needs at least one argument.
    EXPECT_EQ(result.error, "") << c.args[0];
    EXPECT_EQ(number.get(), c.number) << c.args[0];
    EXPECT_EQ(text.get(), c.text) << c.args[0];
    EXPECT_EQ(toggle.get(), c.toggle) << c.args[0];
    EXPECT_EQ(result.positional, c.positional) << c.args[0];
  }
}

// One flag serves all rows because only the error text is checked, not the value left behind. The
// last row puts a valid --t_count=2 ahead of the single-dash option, to show that a good flag
// earlier on does not hide a later error.
TEST(CommandLine, ErrorsNameTheFlag) {
  Flag<int32_t> number("t_count", 1, "Test", "a number");
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--t_missing=1"}, "unknown flag --t_missing"},
      {{"--t_count"}, "flag --t_count needs a value"},
      {{"--t_count", "seven"}, "bad value 'seven' for flag --t_count"},
      {{"--t_count=1.5"}, "bad value '1.5' for flag --t_count"},
      {{"-help"}, "unknown option -help (flags start with --)"},
      {{"--t_count=2", "-t_count=3"}, "unknown option -t_count=3"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(Parse(c.args).error, HasSubstr(c.error));
  }
  // Asking for help is reported through its own field, although this test registers no flag called
  // help.
  EXPECT_TRUE(Parse({"--help"}).help_requested);
}

// Three flags are set from three, two and one of the sources, so each reads back the strongest
// source that reached it. The command line is applied first and the config file last, which proves
// that rank decides and not the order of the calls.
TEST(CommandLine, CommandLineWinsOverConfigWhichWinsOverEnvironment) {
  Flag<std::string> all("t_all", "default", "Test", "");
  Flag<std::string> env_and_config("t_env_config", "default", "Test", "");
  Flag<std::string> env_only("t_env", "default", "Test", "");
  ASSERT_EQ(Parse({"--t_all=command line"}).error, "");
  std::string error;
  // The lookup is passed in as a function in the manner of getenv, with null for a variable that
  // is not set. The test can thus supply an environment without changing the real one.
  ASSERT_TRUE(ApplyEnvironment(
      [](const char* name) -> const char* {
        std::string n = name;
        return n == "KILN_T_ALL" || n == "KILN_T_ENV_CONFIG" || n == "KILN_T_ENV" ? "environment"
                                                                                  : nullptr;
      },
      &error))
      << error;
  // The call succeeds even though the flag keeps its command-line value: a valid text from a
  // weaker source counts as accepted but does not take effect. A true result therefore does not
  // prove that the value changed.
  ASSERT_TRUE(SetFlagText("t_all", "config", ValueSource::kConfigFile));
  ASSERT_TRUE(SetFlagText("t_env_config", "config", ValueSource::kConfigFile));
  EXPECT_EQ(all.get(), "command line");
  EXPECT_EQ(env_and_config.get(), "config");
  EXPECT_EQ(env_only.get(), "environment");
  // A change while running (the settings dialog) wins over everything.
  ASSERT_TRUE(SetFlagText("t_all", "runtime", ValueSource::kRuntime));
  EXPECT_EQ(all.get(), "runtime");
}

// The user set a variable and not a flag, so the message has to give the variable's name as well
// as the flag's.
TEST(CommandLine, BadEnvironmentValueNamesTheVariable) {
  Flag<int32_t> number("t_env_number", 1, "Test", "");
  std::string error;
  EXPECT_FALSE(ApplyEnvironment(
      [](const char* name) -> const char* {
        return std::string(name) == "KILN_T_ENV_NUMBER" ? "lots" : nullptr;
      },
      &error));
  EXPECT_THAT(error, HasSubstr("KILN_T_ENV_NUMBER"));
  EXPECT_THAT(error, HasSubstr("--t_env_number"));
  // The variable's name is the flag's in capitals behind KILN_, the same rule that leads from
  // t_env_number to KILN_T_ENV_NUMBER above.
  EXPECT_EQ(EnvironmentName("log_level"), "KILN_LOG_LEVEL");
}

TEST(Flags, ARangeTakesItsBoundsAndRefusesWhatLiesOutside) {
  // The bounds are template arguments, so the instantiated function itself can be handed over as
  // the flag's check. Both bounds are inside the range: 0 and 1000 are taken, -1 and 1001 are not.
  Flag<int32_t> ranged("t_ranged", 5, "Test", "a number in range", kLifecycleLive,
                       &IntRange<0, 1000>);
  struct Case {
    const char* value;
    bool taken;
  } cases[] = {{"-1", false}, {"0", true}, {"1000", true}, {"1001", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetFlagText("t_ranged", c.value, ValueSource::kCommandLine), c.taken) << c.value;
  }
  // The rows run in order on one flag. 1000 was the last value taken, and the refused 1001 after
  // it left that in place.
  EXPECT_EQ(ranged.get(), 1000);
  // The check returns the reason as text. The extra parentheses keep the macro from splitting its
  // arguments at the comma between the template arguments.
  EXPECT_EQ((IntRange<0, 60000>(60001)), "must be 0 to 60000");
}

// The two parsers differ on purpose in this table. The lenient one has no failure: "1", "yes" and
// "true" give true and the other texts here give false. The strict one also knows "on" and "True",
// and answers an empty optional, written {} in the rows, for text it cannot read; that is not the
// same as false.
TEST(Flags, BooleanTexts) {
  struct Case {
    const char* text;
    bool lenient;
    std::optional<bool> strict;
  } cases[] = {
      {"1", true, true},    {"yes", true, true}, {"true", true, true},  {"0", false, false},
      {"no", false, false}, {"on", false, true}, {"True", false, true}, {"", false, {}},
      {"2", false, {}},     {"yes!", false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseLenientBool(c.text), c.lenient) << c.text;
    EXPECT_EQ(ParseStrictBool(c.text), c.strict) << c.text;
  }
}

TEST(Flags, RegistrationAndCallbacks) {
  // The optional lets the test end the flag's life at a chosen point, to see its name leave the
  // registry.
  std::optional<Flag<int32_t>> flag;
  flag.emplace("t_registered", 3, "Test", "help text", kLifecycleStartup);
  EXPECT_EQ(flag->name(), "t_registered");
  // A second flag of the same name is refused and keeps no name.
  Flag<int32_t> twin("t_registered", 4, "Test", "");
  EXPECT_EQ(twin.name(), "");
  EXPECT_EQ(GetFlagText("t_registered"), "3");

  // The callback holds a reference to this vector, so it must be unregistered before the vector
  // goes away.
  std::vector<std::string> seen;
  uint64_t id =
      RegisterChangeCallback("t_registered", [&](const std::string& v) { seen.push_back(v); });
  SetFlagText("t_registered", "8", ValueSource::kCommandLine);
  // "x" is not a number, so the set fails and the callback is not called; otherwise the list below
  // would hold a second entry.
  EXPECT_FALSE(SetFlagText("t_registered", "x", ValueSource::kCommandLine));
  UnregisterChangeCallback(id);
  SetFlagText("t_registered", "9", ValueSource::kCommandLine);
  EXPECT_THAT(seen, ElementsAre("8"));

  auto info = ListFlags();
  auto it = std::find_if(info.begin(), info.end(),
                         [](const FlagInfo& f) { return f.name == "t_registered"; });
  ASSERT_NE(it, info.end());
  EXPECT_EQ(it->lifecycle, kLifecycleStartup);
  // The default stays "3" while the value moves on to 8 and then 9.
  EXPECT_EQ(it->default_text, "3");
  EXPECT_EQ(it->value, "9");
  EXPECT_EQ(it->source, ValueSource::kCommandLine);

  flag.reset();
  // The twin is still alive here, so this also shows that a refused flag does not take over the
  // name once its holder is gone.
  EXPECT_FALSE(GetFlagText("t_registered"));
}

// The entry's functions hold references to storage, which is declared first and so outlives both
// the entry and its registrar.
TEST(Flags, RegistrarEditsAndRemovesItsEntry) {
  std::string storage;
  FlagEntry entry;
  entry.name = "t_entry";
  entry.set = [&](std::string_view text) {
    storage = text;
    return true;
  };
  entry.get = [&] { return storage; };
  {
    FlagRegistrar registrar(entry);
    // The edit is made on the entry in the registry, after registration, which is why the list
    // read next shows the new lifecycle.
    registrar.apply_([](FlagEntry& e) { e.lifecycle = kLifecycleStartup; });
    auto info = ListFlags();
    auto it = std::find_if(info.begin(), info.end(),
                           [](const FlagInfo& f) { return f.name == "t_entry"; });
    ASSERT_NE(it, info.end());
    EXPECT_EQ(it->lifecycle, kLifecycleStartup);
  }
  // Leaving the inner scope destroyed the registrar, and that removed the entry.
  EXPECT_FALSE(GetFlagText("t_entry"));
  // An entry without a setter is refused, and the registrar shows it by an empty name, as a
  // refused flag does.
  entry.set = nullptr;
  EXPECT_EQ(FlagRegistrar(entry).name(), "");
}

}  // namespace
}  // namespace kiln::cvar
