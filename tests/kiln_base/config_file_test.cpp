// The configuration file: loading flags from it, its errors, and saving without losing
// what the user wrote.
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include "kiln/cvar/flag.h"

namespace kiln::cvar {
namespace {

using ::testing::HasSubstr;

// The flags are members, and the framework builds a new fixture object for each test, so tests
// start from the defaults and can reuse the flag names.
class ConfigFile : public ::testing::Test {
 protected:
  // Process id and test name together make the path unique, so tests running side by side do not
  // share a file.
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("kiln_config_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".toml");
  }
  void TearDown() override { std::filesystem::remove(path_); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // reads it. Opening also truncates, so a second write replaces the first.
  void Write(const std::string& text) { std::ofstream(path_) << text; }
  std::string Read() {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path path_;
  Flag<std::string> title_{"t_cfg_title", "", "UI", ""};
  Flag<bool> full_{"t_cfg_full", false, "Display", ""};
  Flag<int32_t> size_{"t_cfg_size", 10, "Kernel", ""};
  Flag<double> scale_{"t_cfg_scale", 1.0, "Display", ""};
};

// t_cfg_title belongs to the UI category but is accepted at the top level too. The log_categories
// table is left to the logging code: its key core is no flag, yet it causes no error.
TEST_F(ConfigFile, LoadsTopLevelAndCategoryKeys) {
  Write(
      "t_cfg_title = 'Vane'\n[Display]\nt_cfg_full = true\nt_cfg_scale = 1.5\n"
      "[Kernel]\nt_cfg_size = 64\n[log_categories]\ncore = 'debug'\n");
  std::string error;
  ASSERT_TRUE(LoadConfig(path_, &error)) << error;
  EXPECT_EQ(title_.get(), "Vane");
  EXPECT_TRUE(full_.get());
  EXPECT_EQ(size_.get(), 64);
  EXPECT_EQ(scale_.get(), 1.5);
}

TEST_F(ConfigFile, ErrorsNameFileLineAndFlag) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"\n\nt_cfg_nothing = 1\n", ":3: unknown flag --t_cfg_nothing"},
      {"[Kernel]\nt_cfg_size = 'big'\n", ":2: bad value 'big' for flag --t_cfg_size"},
      {"t_cfg_size = [1, 2]\n", "needs a boolean, number or text value"},
      {"t_cfg_title = \n", ":1:"},
  };
  for (const Case& c : cases) {
    Write(c.text);
    std::string error;
    EXPECT_FALSE(LoadConfig(path_, &error)) << c.text;
    EXPECT_THAT(error, HasSubstr(path_.string())) << c.text;
    EXPECT_THAT(error, HasSubstr(c.message)) << c.text;
  }
}

// Saving merges into the file's present content, which is how the cpu entry survives although no
// flag stands for it.
TEST_F(ConfigFile, SaveKeepsTheUsersOtherSettings) {
  Write("[log_categories]\ncpu = 'trace'\n[Kernel]\nt_cfg_size = 20\n");
  ASSERT_TRUE(LoadConfig(path_));
  ASSERT_TRUE(SetFlagText("t_cfg_full", "true", ValueSource::kRuntime));
  ASSERT_TRUE(SetFlagText("t_cfg_size", "10", ValueSource::kRuntime));  // back to the default
  std::string error;
  ASSERT_TRUE(SaveConfig(path_, &error)) << error;

  toml::table saved = toml::parse_file(path_.string());
  EXPECT_EQ(saved["log_categories"]["cpu"].value<std::string>(), "trace");
  EXPECT_EQ(saved["Display"]["t_cfg_full"].value<bool>(), true);
  // A setting put back to its default of 10 is removed from the file, not written out as 10.
  EXPECT_FALSE(saved["Kernel"]["t_cfg_size"]);
}

// A value given for one run (command line, environment) must not become a saved setting.
TEST_F(ConfigFile, SaveWritesOnlyWhatWasChangedWhileRunning) {
  Write("[Kernel]\nt_cfg_size = 20\n");
  ASSERT_TRUE(LoadConfig(path_));
  ASSERT_TRUE(SetFlagText("t_cfg_size", "30", ValueSource::kCommandLine));
  ASSERT_TRUE(SetFlagText("t_cfg_title", "for this run", ValueSource::kCommandLine));
  ASSERT_TRUE(SetFlagText("t_cfg_scale", "2.5", ValueSource::kEnvironment));
  ASSERT_TRUE(SetFlagText("t_cfg_full", "true", ValueSource::kRuntime));
  std::string error;
  ASSERT_TRUE(SaveConfig(path_, &error)) << error;

  toml::table saved = toml::parse_file(path_.string());
  EXPECT_EQ(saved["Display"]["t_cfg_full"].value<bool>(), true);
  // The command line made the running value 30, but the file keeps the 20 that was saved earlier.
  // The one-run value neither replaces the key nor removes it.
  EXPECT_EQ(saved["Kernel"]["t_cfg_size"].value<int64_t>(), 20);
  EXPECT_FALSE(saved["UI"]["t_cfg_title"]);
  EXPECT_FALSE(saved["Display"]["t_cfg_scale"]);
}

// Saving has to read the old file first to keep its other settings. If that fails, it reports an
// error and leaves the text exactly as it was, since writing would lose what the user typed.
TEST_F(ConfigFile, SaveNeverOverwritesAFileItCannotRead) {
  Write("this is [ not toml\n");
  std::string error;
  EXPECT_FALSE(SaveConfig(path_, &error));
  EXPECT_THAT(error, HasSubstr("not saved"));
  EXPECT_EQ(Read(), "this is [ not toml\n");
}

}  // namespace
}  // namespace kiln::cvar
