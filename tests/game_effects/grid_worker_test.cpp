// The grid worker on real guest threads: a thousand frames of kick and wait, with paused
// frames between, give exactly one step per kick, each wait closes the window in which the
// object lists must not change, and the title's end ends the worker.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "console/kernel/events.h"
#include "game/core/grid_step_guard.h"
#include "game/effects/background_drawing.h"
#include "game/effects/effects.h"
#include "game/effects/grid.h"
#include "game/effects/grid_simulation.h"
#include "game/effects/grid_worker.h"
#include "kiln/runtime/runtime.h"
#include "kiln/system/xthread.h"
#include "tests/game_effects/grid_fixture.h"
#include "tests/support/hang_guard.h"
#include "translation/guest_addresses.h"
#include "translation/image_layout.h"
#include "translation/import_answers.h"

namespace starvane::testing {
namespace {

constexpr uint32_t kBodyAddress = 0x82020100;
constexpr int kFrames = 1000;

std::function<void()> body;

void RunBody(translation::GuestContext& ctx, uint8_t*) {
  body();
  ctx.r3 = 0;
}

using namespace translation;

constexpr GuestFunctionMapEntry kTable[] = {
    {kGridWorkerThreadAddress, &GridWorkerThread},
    {kBodyAddress, &RunBody},
    {kTimerFrequencyThunk, &TimerFrequencyOverride},
    {0, nullptr},
};

const PPCImageInfo kInfo = {
    kGuestCodeBase, kGuestCodeSize,           kGuestImageBase, kGuestImageSize, kTable, 0, {},
    nullptr,        {0, 0, 0, 0, 0, 0, 0, 1},
};

class GridWorkerTest : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    runtime_ = std::make_unique<kiln::Runtime>("", "", "", "", "");
    ASSERT_EQ(runtime_->Setup(kInfo, {}), kiln::kStatusSuccess);
  }
  void TearDown() override { runtime_.reset(); }

  // Runs `run` on a guest thread. One that has not ended within the hang guard has hung in
  // a kick or a wait, which nothing could end: the program stops.
  void RunOnGuestThread(std::function<void()> run) {
    body = std::move(run);
    kiln::system::XThread::CreationParams params;
    params.start_address = kBodyAddress;
    auto thread = kiln::system::XThread::Create(*runtime_->kernel_state(), params);
    auto done = std::async(std::launch::async, [&] { thread->Wait(0, 0, false, nullptr); });
    if (done.wait_for(starvane::testing::HangGuard()) != std::future_status::ready) {
      std::fprintf(stderr, "The grid hand-over hung: a kick or a wait never returned.\n");
      std::abort();
    }
  }

  std::unique_ptr<kiln::Runtime> runtime_;
};

TEST_F(GridWorkerTest, EveryKickGivesOneStepAndEveryWaitReturnsAfterIt) {
  GridPointAt(40, 60).x += 30.0f;  // a bend that changes at every step for a long while
  GridPointAt(20, 100).y -= 25.0f;
  std::vector<GridPoint> expected(GridPoints(), GridPoints() + kGridPointCount);

  int kicks = 0;
  RunOnGuestThread([&] {
    StartGridWorker();
    std::mt19937 random(7);
    for (int frame = 0; frame < kFrames; ++frame) {
      if (random() % 4 == 0) {
        continue;  // a paused frame: no kick, no wait
      }
      SetGridStepInFlight(true);  // as the world step kicks
      console::kernel::SetEvent(GetGridStartEvent());
      WaitForGridStep();
      EXPECT_FALSE(GridStepInFlight());
      ++kicks;
    }
  });
  EXPECT_GT(kicks, kFrames / 2);

  GridInfluences none;
  none.Clear();
  for (int k = 0; k < kicks; ++k) {
    StepGrid(expected.data(), none, GetGridTuning());
  }
  EXPECT_EQ(std::memcmp(expected.data(), GridPoints(), sizeof(GridPoint) * expected.size()), 0);
}

}  // namespace
}  // namespace starvane::testing
