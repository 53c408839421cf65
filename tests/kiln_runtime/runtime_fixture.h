// A set-up runtime over a small table of test functions, a log recorder, and title images
// written to a temporary folder.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>

#include "kiln/runtime/runtime.h"
#include "kiln/xex/xex_builder.h"

namespace kiln::testing {

struct LoggedLine {
  std::string category;
  spdlog::level::level_enum level;
  std::string function;
  std::string message;
};

class LogRecorder : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<LoggedLine> lines();
  bool Contains(std::string_view category, std::string_view message_part);

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override;
  void flush_() override {}

 private:
  std::mutex lines_mutex_;
  std::vector<LoggedLine> lines_;
};

// Guest addresses of the test functions; the entry point runs whatever the test installs.
inline constexpr uint32_t kEntryAddress = 0x82020000;
inline constexpr uint32_t kRecordAddress = 0x82020100;
inline constexpr uint32_t kWaitAddress = 0x82020200;

// The entry point answers r3 = kEntryExitCode.
inline constexpr uint32_t kEntryExitCode = 0x600D;

// What a thread at kRecordAddress saw; it answers r3 * 10.
struct ThreadRecord {
  uint64_t r3;
  uint64_t r1;
  uint64_t r13;
  uint32_t thread_id;    // 0 when not called on a guest thread
  bool current_context;  // the context it got is its XThread's
};
std::vector<ThreadRecord> TakeThreadRecords();

// A thread at kWaitAddress waits on `target` (no limit when `timeout` is empty) and
// answers the wait's status.
void SetWaitPlan(system::XObject* target, std::optional<int64_t> timeout);

// The image description over these three functions.
const translation::PPCImageInfo& TestImageInfo();

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the bytes into the test's folder and returns the file's path.
  std::filesystem::path WriteImage(const std::string& name, const std::vector<uint8_t>& bytes);
  static std::vector<uint8_t> GoodImage(uint32_t entry_point = kEntryAddress);

  system::KernelState& kernel() { return *runtime_->kernel_state(); }

  std::unique_ptr<Runtime> runtime_;
  std::shared_ptr<LogRecorder> log_ = std::make_shared<LogRecorder>();
  std::filesystem::path folder_;
};

}  // namespace kiln::testing
