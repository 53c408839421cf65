// An X server of a test's own (Xvfb), for runs of the real program in a real X window.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace starvane::testing {

// An Xvfb server on a display it picks itself (test programs running side by side each
// get their own), stopped with the object.
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool running() const { return pid_ > 0; }
  // Ends the server as a crash would (SIGKILL), under the clients still connected to it.
  void Kill();
  // Started, but it never said its display.
  bool hung() const { return hung_; }
  const std::string& name() const { return name_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool hung_ = false;
  std::string name_;
};

// A test on its own X server. It is skipped, saying why, where one of `tools` is not
// installed or no server could be started, and fails where the server hung.
class XServerTest : public ::testing::Test {
 protected:
  explicit XServerTest(std::vector<std::string> tools) : tools_(std::move(tools)) {}
  void SetUp() override;

  XServer server_;

 private:
  const std::vector<std::string> tools_;
};

}  // namespace starvane::testing
