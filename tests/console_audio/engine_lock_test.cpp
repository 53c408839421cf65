// The engine lock's mutex with and without priority inheritance: recursive either way,
// and a refused inheritance said once in the log.
#include <cerrno>
#include <memory>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "console/audio/engine_lock.h"
#include "kiln/logging/logging.h"

namespace console::audio {
namespace {

TEST(EngineLockTest, TheMutexStaysRecursiveWhetherOrNotInheritanceIsGranted) {
  struct Case {
    bool refuse_inheritance;
    EngineMutexKind kind;
    size_t warnings;
  };
  // This machine grants priority inheritance; the refusal is played.
  for (const Case c : {Case{false, EngineMutexKind::kInheritsPriority, 0},
                       Case{true, EngineMutexKind::kRecursiveOnly, 1}}) {
    SCOPED_TRACE(c.refuse_inheritance ? "refused" : "granted");
    auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4);
    log->set_level(spdlog::level::warn);
    kiln::AddSink(log);
    pthread_mutex_t mutex;
    EXPECT_EQ(InitEngineMutex(mutex, c.refuse_inheritance), c.kind);
    kiln::RemoveSink(log);
    EXPECT_EQ(log->last_formatted().size(), c.warnings);

    // A nested take from the holding thread, as a parameter call into an effect makes; a
    // try keeps a mutex that lost its recursion from hanging the test.
    ASSERT_EQ(pthread_mutex_lock(&mutex), 0);
    EXPECT_EQ(pthread_mutex_trylock(&mutex), 0) << "not recursive";
    EXPECT_EQ(pthread_mutex_unlock(&mutex), 0);
    EXPECT_EQ(pthread_mutex_unlock(&mutex), 0);
    EXPECT_EQ(pthread_mutex_unlock(&mutex), EPERM) << "two unlocks let go of two takes";
    EXPECT_EQ(pthread_mutex_destroy(&mutex), 0);
  }
}

}  // namespace
}  // namespace console::audio
