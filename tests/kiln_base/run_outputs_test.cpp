// The run's output files: which paths can be written, and what is still missing at the end.
#include <unistd.h>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/run_end/run_outputs.h"

namespace kiln {
namespace {

using ::testing::ElementsAre;

// An empty optional means the path can be written, as for shot.png, which does not exist yet but
// whose folder does. A missing folder and a file in a folder's place get different reasons, each
// naming the folder at fault.
TEST(RunOutputs, PathsThatCannotBeWrittenSayWhy) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("run_outputs_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "a_file") << "x";
  struct Case {
    std::filesystem::path path;
    std::optional<std::string> why;
  } cases[] = {
      {folder / "shot.png", std::nullopt},
      {folder, "it is a folder"},
      {folder / "missing" / "shot.png",
       "its folder " + (folder / "missing").string() + " does not exist"},
      {folder / "a_file" / "shot.png", (folder / "a_file").string() + " is not a folder"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WhyPathIsNotWritable(c.path), c.why) << c.path;
  }
  std::filesystem::remove_all(folder);
}

// Outputs are matched by their text, so the words given on completion must equal those given when
// it was asked for. The audio capture was never announced, yet its failure is listed with the
// reason. The record is kept outside the test and lasts beyond it.
TEST(RunOutputs, WhatWasAskedForAndNotWrittenIsMissing) {
  ExpectOutput("screenshot of frame 1 (a.png)");
  ExpectOutput("screenshot of frame 9 (b.png)");
  OutputWritten("screenshot of frame 1 (a.png)");
  OutputFailed("audio capture c.wav", "No space left on device");
  EXPECT_THAT(MissingOutputs(), ElementsAre("audio capture c.wav: No space left on device",
                                            "screenshot of frame 9 (b.png): never written"));
}

}  // namespace
}  // namespace kiln
