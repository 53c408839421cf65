// Files a run was asked to write (kiln_screenshot, kiln_audio_capture). Their paths are
// checked at start-up; a file that then fails to be written, or a screenshot whose frame
// is never presented, is remembered here so the program ends with exit code 1 naming it
// instead of reporting success.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

// Why no file can be written at `path` (it is a folder, its folder is missing or is a
// file, or its folder cannot be written); none when it can.
std::optional<std::string> WhyPathIsNotWritable(const std::filesystem::path& path);

// `name` is the output as a user reads it ("screenshot of frame 5 (shot.png)").
void ExpectOutput(std::string name);
void OutputWritten(std::string_view name);
void OutputFailed(std::string name, std::string why);

// Each output asked for and not written, as "<name>: <why>".
std::vector<std::string> MissingOutputs();

// `exit_code`, or 1 when an output asked for was not written (each one logged).
int ExitCodeAfterOutputs(int exit_code);

}  // namespace kiln
