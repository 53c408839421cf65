/*
 * Supplies the guest side of the runtime tests: three host functions that a guest thread can start
 * at, the table and image description that expose them, and the fixture that builds a Runtime over
 * them in a temporary folder. Threads run these functions while the test goes on, so the records
 * they leave and the wait plan they follow are shared state, each behind its own mutex. A test
 * sets the plan before it starts a thread at the wait address and takes the records after its
 * threads have ended.
 */
#include "tests/kiln_runtime/runtime_fixture.h"

#include <unistd.h>

#include <fstream>

#include "kiln/logging/logging.h"
#include "kiln/system/xthread.h"
#include "translation/image_layout.h"

namespace kiln::testing {
namespace {

std::mutex records_mutex;
std::vector<ThreadRecord> records;

std::mutex plan_mutex;
system::XObject* wait_target = nullptr;
std::optional<int64_t> wait_timeout;

void Entry(translation::GuestContext& ctx, uint8_t*) {
  ctx.r3 = kEntryExitCode;
}

void Record(translation::GuestContext& ctx, uint8_t*) {
  system::XThread* self = system::XThread::GetCurrentThread();
  {
    std::lock_guard lock(records_mutex);
    // Taken before r3 is overwritten below, so a thread started with 5 is recorded with 5 and
    // answers 50.
    records.push_back({ctx.r3, ctx.r1, ctx.r13, self != nullptr ? self->thread_id() : 0,
                       self != nullptr && &self->context() == &ctx});
  }
  ctx.r3 *= 10;
}

void WaitAsPlanned(translation::GuestContext& ctx, uint8_t*) {
  system::XObject* target;
  std::optional<int64_t> timeout;
  {
    // Copies the plan and drops the lock before waiting; a wait that blocked with plan_mutex held
    // would stall SetWaitPlan and the other waiters. The target is a raw pointer, so the test must
    // keep the object alive until the wait ends.
    std::lock_guard lock(plan_mutex);
    target = wait_target;
    timeout = wait_timeout;
  }
  ctx.r3 = target->Wait(0, 0, false, timeout ? &*timeout : nullptr);
}

// The pair with address 0 and no function marks the end of the table.
constexpr translation::GuestFunctionMapEntry kTable[] = {
    {kEntryAddress, &Entry},
    {kRecordAddress, &Record},
    {kWaitAddress, &WaitAsPlanned},
    {0, nullptr},
};

const translation::PPCImageInfo kInfo = {
    translation::kGuestCodeBase,
    translation::kGuestCodeSize,
    translation::kGuestImageBase,
    translation::kGuestImageSize,
    kTable,
    0,
    {},
    nullptr,
    {0, 0, 0, 0, 0, 0, 0, 1},
};

}  // namespace

std::vector<LoggedLine> LogRecorder::lines() {
  std::lock_guard lock(lines_mutex_);
  return lines_;
}

bool LogRecorder::Contains(std::string_view category, std::string_view message_part) {
  // lines() hands out a copy, so the search holds no lock while other threads go on logging.
  for (const LoggedLine& line : lines()) {
    if (line.category == category && line.message.find(message_part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

void LogRecorder::sink_it_(const spdlog::details::log_msg& message) {
  // A lock of its own, because lines() does not take the mutex of base_sink.
  std::lock_guard lock(lines_mutex_);
  lines_.push_back({std::string(message.logger_name.begin(), message.logger_name.end()),
                    message.level,
                    message.source.funcname != nullptr ? message.source.funcname : "",
                    std::string(message.payload.begin(), message.payload.end())});
}

std::vector<ThreadRecord> TakeThreadRecords() {
  std::lock_guard lock(records_mutex);
  return std::exchange(records, {});
}

void SetWaitPlan(system::XObject* target, std::optional<int64_t> timeout) {
  std::lock_guard lock(plan_mutex);
  wait_target = target;
  wait_timeout = timeout;
}

const translation::PPCImageInfo& TestImageInfo() {
  return kInfo;
}

void RuntimeTest::SetUp() {
  AddSink(log_);
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  folder_ = std::filesystem::temp_directory_path() /
            ("kiln_runtime_" + std::to_string(::getpid()) + "_" + test->name());
  std::filesystem::create_directories(folder_);
  runtime_ = std::make_unique<Runtime>(folder_, folder_ / "user", "", folder_ / "cache", "");
  ASSERT_EQ(runtime_->Setup(TestImageInfo(), {}), kStatusSuccess);
  // The records outlive a single test, so those an earlier test left are dropped here.
  TakeThreadRecords();
}

void RuntimeTest::TearDown() {
  // The runtime goes first, while the sink still records and the folder it was given still exists.
  runtime_.reset();
  RemoveSink(log_);
  std::filesystem::remove_all(folder_);
}

std::filesystem::path RuntimeTest::WriteImage(const std::string& name,
                                              const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = folder_ / name;
  // The temporary stream closes at the end of this statement, so the file is complete when its
  // path is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<uint8_t> RuntimeTest::GoodImage(uint32_t entry_point) {
  xex::ImageBuilder builder(0x53560001, translation::kGuestImageBase, translation::kGuestImageSize,
                            entry_point);
  builder.AddString("title.name", "test title");
  builder.AddF32("echo.feedback_max", 0.5f);
  return builder.Build();
}

}  // namespace kiln::testing
