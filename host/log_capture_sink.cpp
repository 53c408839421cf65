/*
 * Formats each log message, strips its trailing line breaks and stores it in a fixed ring, where a
 * new message replaces the oldest once the ring is full. Readers get copies under the capture
 * mutex, while the running total keeps counting past the capacity.
 */
#include "host/log_capture_sink.h"

namespace kiln {

LogCaptureSink::LogCaptureSink() = default;

void LogCaptureSink::sink_it_(const spdlog::details::log_msg& message) {
  std::string logger(message.logger_name.data(), message.logger_name.size());
  spdlog::memory_buf_t buffer;
  formatter_->format(message, buffer);
  std::string text(buffer.data(), buffer.size());
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
    text.pop_back();
  }
  std::lock_guard lock(capture_mutex_);
  Entry& entry = entries_[write_index_];
  entry.level = message.level;
  entry.logger = std::move(logger);
  entry.message = std::move(text);
  write_index_ = (write_index_ + 1) & (kCapacity - 1);
  if (count_ < kCapacity) {
    ++count_;
  }
  ++total_;
}

std::vector<LogCaptureSink::Entry> LogCaptureSink::Snapshot() const {
  std::lock_guard lock(capture_mutex_);
  std::vector<Entry> result;
  result.reserve(count_);
  // Finds the oldest entry; the mask works because the capacity is a power of two. After 3
  // messages (3 + 2048 - 3) & 2047 gives 0; after 2050 the write index is 2 and so is the start.
  uint64_t start = (write_index_ + kCapacity - count_) & (kCapacity - 1);
  for (uint64_t i = 0; i < count_; ++i) {
    result.push_back(entries_[(start + i) & (kCapacity - 1)]);
  }
  return result;
}

uint64_t LogCaptureSink::total() const {
  std::lock_guard lock(capture_mutex_);
  return total_;
}

}  // namespace kiln
