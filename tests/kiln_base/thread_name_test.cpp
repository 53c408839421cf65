#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "kiln/base/thread_name.h"

namespace kiln {
namespace {

// The name a fresh thread has after naming itself `name`.
std::string NameTakenBy(std::string_view name) {
  std::string taken;
  std::thread([&] {
    SetCurrentThreadName(name);
    taken = CurrentThreadName();
  }).join();
  return taken;
}

TEST(ThreadName, KeepsTheFirstFifteenBytes) {
  struct Case {
    std::string_view name;
    const char* taken;
  } const cases[] = {
      {"grid worker", "grid worker"},
      {std::string_view("grid worker thread").substr(0, 11), "grid worker"},  // no terminator
      {"fifteen bytes!!", "fifteen bytes!!"},
      // The system refuses a name of sixteen bytes or more, which would leave it unnamed.
      {"sixteen bytes!!!", "sixteen bytes!!"},
      {"a name far longer than the system keeps", "a name far long"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameTakenBy(c.name), c.taken) << c.name;
  }
}

TEST(ThreadName, AScopedNameGoesToTheThreadsStartedUnderItAndThenBack) {
  std::thread([] {
    SetCurrentThreadName("starter");
    std::string started_under;
    {
      ScopedThreadName scoped("library");
      std::thread([&] { started_under = CurrentThreadName(); }).join();
    }
    EXPECT_EQ(started_under, "library");
    EXPECT_EQ(CurrentThreadName(), "starter");
  }).join();
}

}  // namespace
}  // namespace kiln
