// Keeps the last 2048 log messages in memory for the console overlay.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace kiln {

class LogCaptureSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  static constexpr size_t kCapacity = 2048;

  struct Entry {
    int32_t level = spdlog::level::info;
    std::string logger;
    std::string message;
  };

  LogCaptureSink();

  // The captured messages, oldest first.
  std::vector<Entry> Snapshot() const;
  uint64_t total() const;

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override;
  void flush_() override {}

 private:
  std::array<Entry, kCapacity> entries_;
  uint64_t write_index_ = 0;
  uint64_t count_ = 0;
  uint64_t total_ = 0;
  mutable std::mutex capture_mutex_;
};

}  // namespace kiln
