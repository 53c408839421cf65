// A guest address space and recording stand-ins for the runtime's services, so the kit is
// tested on its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/runtime/guest_memory.h"
#include "translation/runtime_services.h"

namespace translation::testing {

struct TrapReport {
  TrapLogLevel level;
  std::string message;
  bool operator==(const TrapReport&) const = default;
};

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  uint8_t* base() const { return memory_->base(); }
  // Commits the pages that hold [address, address + size).
  void Commit(uint32_t address, uint32_t size);

  // What the fake services saw since SetUp.
  static std::vector<TrapReport> trap_reports();
  // Targets that reached the resolver, as the function it answered saw them in the context.
  static std::vector<uint32_t> resolved_calls();

 private:
  std::unique_ptr<kiln::runtime::GuestMemory> memory_;
};

}  // namespace translation::testing
